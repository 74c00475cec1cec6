#include "server/RoomConfig.h"

#include <gtest/gtest.h>

namespace kelpo::server {
namespace {

ParsedRoomConfig Parse(QStringList args)
{
    args.prepend(QStringLiteral("kelpo-room"));
    return ParseRoomArguments(args);
}

TEST(RoomConfigTest, PlayersSpectatorsAndBotsMakeUpTheTable)
{
    const auto parsed = Parse({"--player", "甲", "--player", "乙", "--spectator", "丙:乙", "--packs", "3",
                               "--stake", "50", "--stake-range", "10:100", "--three-hand", "--no-settings"});
    ASSERT_TRUE(parsed.config) << parsed.message.toStdString();
    const RoomConfig& c = *parsed.config;
    EXPECT_EQ(c.players, (QStringList{"甲", "乙"}));
    ASSERT_EQ(c.spectators.size(), 1);
    EXPECT_EQ(c.spectators[0].watches, QStringLiteral("乙"));
    EXPECT_EQ(c.bots, 4);
    EXPECT_EQ(c.table.deckCount, 3);
    EXPECT_EQ(c.table.stake, 50);
    EXPECT_TRUE(c.table.threeHandDeal);
    EXPECT_FALSE(c.settingsRound);
    EXPECT_EQ(c.port, 0);
}

TEST(RoomConfigTest, ValuesTheTableCannotHoldAreRefused)
{
    const QList<QStringList> bad{
        {"--player", "甲", "--bots", "4"},                    // five seats
        {"--player", "甲", "--player", "甲"},                  // the same name twice
        {"--player", "a`b"},                                   // would split a record
        {"--player", "甲€", "--player", "甲😀"},               // both would travel as "甲?"
        {"--spectator", "丙:nobody"},                          // watches no player
        {"--stake-range", "10:5"},                             // empty range
        {"--stake-range", "10:100", "--stake", "5"},           // outside its range
        {"--escape-range", "0:99999999"},                      // more digits than a box holds
        {"--packs", "7"}, {"--turn-seconds", "0"}, {"--port", "70000"}, {"--seed", "x"}, {"stray"},
        {"--player", "甲@somewhere"},                          // not an address
        {"--db", "a.sqlite", "--pg", "dbname=k"},              // two homes for the accounts
        {"--pg", "host='open"}, {"--pg", "port=0"}, {"--pg", "sslmode=a;b"}, {"--start-coins", "-1"},
    };
    for (const QStringList& args : bad) {
        const auto parsed = Parse(args);
        EXPECT_FALSE(parsed.config) << args.join(u' ').toStdString();
        EXPECT_FALSE(parsed.message.isEmpty());
    }
    const auto help = Parse({"--help"});
    EXPECT_TRUE(help.helpRequested);
    EXPECT_TRUE(help.message.contains(QStringLiteral("--bot-delay")));
}

TEST(RoomConfigTest, AccountsSeedsAndAddressBindings)
{
    auto parsed = Parse({"--player", "甲@192.168.1.5", "--player", "乙", "--pg",
                         "host=/run/pg port = 5433 dbname=kelpo user=room password='it\\'s a b' sslmode=disable "
                         "application_name='kelpo room'",
                         "--start-coins", "250", "--seed", "18446744073709551615"});
    ASSERT_TRUE(parsed.config) << parsed.message.toStdString();
    const RoomConfig& c = *parsed.config;
    EXPECT_EQ(c.players, (QStringList{"甲", "乙"}));
    EXPECT_EQ(c.boundAddress.value(QStringLiteral("甲")), QStringLiteral("192.168.1.5"));
    EXPECT_FALSE(c.boundAddress.contains(QStringLiteral("乙")));
    ASSERT_TRUE(c.pg);
    EXPECT_EQ(c.pg->host, QStringLiteral("/run/pg"));
    EXPECT_EQ(c.pg->port, 5433);
    EXPECT_EQ(c.pg->user, QStringLiteral("room"));
    EXPECT_EQ(c.pg->password, QStringLiteral("it's a b"));
    EXPECT_EQ(c.pg->options, QStringLiteral("sslmode=disable;application_name='kelpo room'"));
    EXPECT_EQ(c.startCoins, 250);
    EXPECT_TRUE(c.seedGiven);
    EXPECT_EQ(c.seed, 18446744073709551615ull);
    // The refused hands' file: per database and port, its name kept inside
    // the data folder; beside a SQLite file; none for accounts in memory.
    RoomConfig named = c;
    named.pg->dbname = QStringLiteral("../k y");
    named.port = 7000;
    EXPECT_EQ(UnsavedHandsFile(named, {}, "/d"), QStringLiteral("/d/kelpo/unsaved-hands-___k_y-7000.json"));
    RoomConfig file;
    EXPECT_EQ(UnsavedHandsFile(file, "/a/r.sqlite", "/d"), QStringLiteral("/a/r.sqlite.unsaved-hands.json"));
    EXPECT_TRUE(UnsavedHandsFile(file, ":memory:", "/d").isEmpty());

    QString error;
    const auto uri = ParseConnInfo(QStringLiteral("postgresql://room:p%40ss@db.lan:6000/kelpo?connect_timeout=5"), error);
    ASSERT_TRUE(uri) << error.toStdString();
    EXPECT_EQ(uri->host, QStringLiteral("db.lan"));
    EXPECT_EQ(uri->password, QStringLiteral("p@ss"));
    EXPECT_EQ(uri->dbname, QStringLiteral("kelpo"));
    EXPECT_EQ(uri->options, QStringLiteral("connect_timeout=5"));

    // Without a seed every start deals differently.
    parsed = Parse({});
    const auto again = Parse({});
    EXPECT_FALSE(parsed.config->seedGiven);
    EXPECT_NE(parsed.config->seed, again.config->seed);
}

} // namespace
} // namespace kelpo::server
