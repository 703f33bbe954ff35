/*
 * Checks the parts of ndt7 that need no network: reading a locate reply into servers, adding the
 * client's name and version to a URL, and choosing the size of the next upload message. The first
 * two tests are tables of input and expected output, with the input put in the failure trace. The
 * last one feeds the size function its own results, since each size depends on the one before and
 * on the running total.
 */
#include "Monitors/SpeedTest/NDT7.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The text goes into the array unparsed, so a case can pass several results separated by commas,
// or none.
QByteArray reply(const QByteArray &results)
{
    return R"({"results": [)" + results + "]}";
}

// A bare member without braces, so that it can close any result object after a name or a location.
// The ws entry beside the wss ones must not disturb the choice.
const QByteArray secureURLs =
    R"("urls": {"wss:///ndt/v7/download": "wss://a.example/ndt/v7/download?access_token=t",
                "wss:///ndt/v7/upload": "wss://a.example/ndt/v7/upload?access_token=t",
                "ws:///ndt/v7/download": "ws://a.example/ndt/v7/download"})";

} // namespace

TEST(NDT7, LocateRepliesGiveTheUsableServersInOrder)
{
    const NDT7Server named{QStringLiteral("ndt-1.example"), QStringLiteral("Lisbon"), QStringLiteral("PT"),
                           QUrl(QStringLiteral("wss://a.example/ndt/v7/download?access_token=t")),
                           QUrl(QStringLiteral("wss://a.example/ndt/v7/upload?access_token=t"))};
    // With no hostname in the reply, the name comes from the host of the wss URLs, and the missing
    // location leaves city and country unset.
    NDT7Server byHost = named;
    byHost.hostname = QStringLiteral("a.example");
    byHost.city.reset();
    byHost.country.reset();
    NDT7Server byMachine = byHost;
    byMachine.hostname = QStringLiteral("mlab1");
    byMachine.downloadURL = QUrl(QStringLiteral("wss:///ndt/v7/download"));
    byMachine.uploadURL = QUrl(QStringLiteral("wss:///ndt/v7/upload"));

    const QList<std::pair<QByteArray, QList<NDT7Server>>> cases{
        {reply(R"({"hostname": "ndt-1.example", "machine": "mlab1",
                   "location": {"city": "Lisbon", "country": "PT"}, )" + secureURLs + "}"),
         {named}},
        {reply("{" + secureURLs + "}"), {byHost}},
        {reply(R"({"machine": "mlab1", "urls": {"wss:///ndt/v7/download": "wss:///ndt/v7/download",
                                                 "wss:///ndt/v7/upload": "wss:///ndt/v7/upload"}})"),
         {byMachine}},
        // Skipped: no name at all, plain WebSocket keys only, wss keys holding ws
        // URLs, a missing upload URL; the next result is taken.
        {reply(R"({"urls": {"wss:///ndt/v7/download": "wss:///d", "wss:///ndt/v7/upload": "wss:///u"}},
                  {"hostname": "h", "urls": {"ws:///ndt/v7/download": "ws://a.example/d",
                                             "ws:///ndt/v7/upload": "ws://a.example/u"}},
                  {"hostname": "h", "urls": {"wss:///ndt/v7/download": "ws://a.example/d",
                                             "wss:///ndt/v7/upload": "ws://a.example/u"}},
                  {"hostname": "h", "urls": {"wss:///ndt/v7/download": "wss://a.example/d"}},
                  {"hostname": "ndt-1.example", "location": {"city": "Lisbon", "country": "PT"}, )" +
               secureURLs + "}"),
         {named}},
        {reply(""), {}},
        {"{}", {}},
        {R"({"results": null})", {}},
        // A member of the wrong type anywhere makes the whole reply unreadable.
        {reply(R"({"hostname": 7, )" + secureURLs + "}, {" + secureURLs + "}"), {}},
        {reply(R"({"hostname": "h", "location": "Lisbon", )" + secureURLs + "}"), {}},
        {reply(R"({"hostname": "h", "urls": {"wss:///ndt/v7/download": "wss://a/d",
                                              "wss:///ndt/v7/upload": "wss://a/u", "other": 1}})"),
         {}},
        {R"({"results": {}})", {}},
        {"[]", {}},
        {"", {}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first.constData());
        EXPECT_EQ(NDT7::parseLocate(cases[i].first), cases[i].second);
    }
}

TEST(NDT7, ClientMetadataReplacesItsOwnItemsAndKeepsTheRest)
{
    // Old client_name and client_version items go wherever they stand, repeated ones too, and the
    // new pair is put at the end. Other items keep their order and their escapes: a%2Bb must not
    // turn into a+b, which a server may read as a space.
    const QList<std::pair<const char *, const char *>> cases{
        {"wss://h.example/ndt/v7/download?access_token=a%2Bb&client_name=old&x=1",
         "wss://h.example/ndt/v7/download?access_token=a%2Bb&x=1&client_name=orlicat-linux&client_version=2.0%20beta"},
        {"wss://h.example/ndt/v7/upload",
         "wss://h.example/ndt/v7/upload?client_name=orlicat-linux&client_version=2.0%20beta"},
        {"wss://h.example/u?client_version=1&client_name=x&client_version=2",
         "wss://h.example/u?client_name=orlicat-linux&client_version=2.0%20beta"},
    };
    for (const auto &[given, expected] : cases) {
        SCOPED_TRACE(given);
        // Compared as fully encoded text, so a change in the escaping shows up; the space in the
        // version must come out as %20.
        const QUrl url = NDT7::withClientMetadata(QUrl(QString::fromLatin1(given)), QStringLiteral("2.0 beta"));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(expected));
    }
}

// Counted from the second completed send: the first doubling follows the
// 17th counted message, the next ones the 25th, 33rd, 41st, 49th and 57th,
// and 1 MiB is reached after the 65th, where it stays.
TEST(NDT7, UploadMessagesGrowByDoublingUpToOneMebibyte)
{
    qint64 size = NDT7::firstUploadMessageBytes;
    qint64 total = 0;
    QList<std::pair<int, qint64>> doublings; // counted send, total after it
    // The expected points fit a doubling once the total exceeds 16 times the size: 16 * 8192 is
    // 131'072, which 16 messages just reach and the 17th passes with 139'264. By the same rule
    // another doubling would follow the 73rd message, so running to 200 also proves the upper
    // limit.
    for (int counted = 1; counted <= 200; ++counted) {
        total += size;
        const qint64 next = NDT7::nextUploadSize(size, total);
        // A size may stay or double, but never shrink or skip a step.
        ASSERT_TRUE(next == size || next == 2 * size);
        if (next != size)
            doublings.append({counted, total});
        size = next;
    }
    const QList<std::pair<int, qint64>> expected{{17, 139'264}, {25, 270'336}, {33, 532'480},
                                                 {41, 1'056'768}, {49, 2'105'344}, {57, 4'202'496},
                                                 {65, 8'396'800}};
    EXPECT_EQ(doublings, expected);
    // Seven doublings of 8 KiB give 1 MiB.
    EXPECT_EQ(size, NDT7::maxUploadMessageBytes);
}
