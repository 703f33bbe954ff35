/*
 * Prepares the URLs of an ndt7 test and turns the locate service's JSON into servers that can be
 * tested. The locate address goes through withClientMetadata before it is requested, and
 * parseLocate then reads the answer in two passes: the first decodes the results through one
 * strict reader, the second keeps those that have two wss URLs and a name. nextUploadSize is
 * separate arithmetic for the upload's message sizes. The functions share no changing state, so a
 * result depends only on the arguments.
 */
#include "Monitors/SpeedTest/NDT7.h"

#include "Monitors/SpeedTest/StrictJson.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace Orlicat::NDT7 {
namespace {

const QString downloadKey = QStringLiteral("wss:///ndt/v7/download");
const QString uploadKey = QStringLiteral("wss:///ndt/v7/upload");

// A wss URL from the service's text; none for anything else.
std::optional<QUrl> secureSocketURL(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // QUrl folds the scheme to lower case; the service's text must say "wss" itself.
    if (!url.isValid() || url.scheme() != QLatin1String("wss") || !text->startsWith(QLatin1String("wss:")))
        return std::nullopt;
    return url;
}

// The name of a query item in its encoded form, decoded for comparison.
QString itemName(const QString &encodedItem)
{
    // Cuts at the first "=" before decoding, so an item without a value still gives its name, and
    // "client%5Fname=x" is recognised as "client_name".
    return QUrl::fromPercentEncoding(encodedItem.section(QLatin1Char('='), 0, 0).toUtf8());
}

} // namespace

QUrl locateURL()
{
    static const QUrl url(QStringLiteral("https://locate.measurementlab.net/v2/nearest/ndt/ndt7"));
    return url;
}

QUrl privacyURL()
{
    static const QUrl url(QStringLiteral("https://www.measurementlab.net/privacy/"));
    return url;
}

QByteArray userAgent(const QString &version)
{
    return QByteArrayLiteral("Orlicat/") + version.toUtf8() + QByteArrayLiteral(" (Linux)");
}

QUrl withClientMetadata(const QUrl &url, const QString &version)
{
    if (!url.isValid())
        return url;
    QStringList items;
    if (url.hasQuery()) {
        // Split in encoded form: a "%26" inside a value stays as it is and can't be mistaken for a
        // separator, so the items that are kept, such as an access token, go back byte for byte.
        items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](const QString &item) {
                                       const QString name = itemName(item);
                                       return name == QLatin1String("client_name")
                                           || name == QLatin1String("client_version");
                                   }),
                    items.end());
    }
    items.append(QStringLiteral("client_name=") + QString::fromLatin1(QUrl::toPercentEncoding(clientName)));
    // Encoding keeps a version from adding items of its own: "1.0+2" becomes "1.0%2B2".
    items.append(QStringLiteral("client_version=") + QString::fromLatin1(QUrl::toPercentEncoding(version)));

    QUrl result = url;
    result.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    // With version "1.2", the query "a=1&client_name=x&b=2" becomes
    // "a=1&b=2&client_name=orlicat-linux&client_version=1.2". Should the new query make the URL
    // invalid, the caller gets the original one back without the metadata.
    return result.isValid() ? result : url;
}

QList<NDT7Server> parseLocate(const QByteArray &reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject())
        return {};

    // Decode everything first: one member of the wrong type anywhere makes the
    // whole reply unreadable.
    struct Candidate
    {
        std::optional<QString> hostname, machine, city, country, download, upload;
    };
    StrictJson::Reader reader;
    QList<Candidate> candidates;
    const QJsonArray results = reader.array(document.object(), QStringLiteral("results")).value_or(QJsonArray());
    for (const QJsonValue &value : results) {
        if (!value.isObject())
            return {};
        const QJsonObject result = value.toObject();
        Candidate c;
        c.hostname = reader.string(result, QStringLiteral("hostname"));
        c.machine = reader.string(result, QStringLiteral("machine"));
        if (const auto location = reader.object(result, QStringLiteral("location"))) {
            c.city = reader.string(*location, QStringLiteral("city"));
            c.country = reader.string(*location, QStringLiteral("country"));
        }
        if (const auto urls = reader.object(result, QStringLiteral("urls"))) {
            // Every value under "urls" has to be a string, including those for keys that are not
            // read below.
            for (auto it = urls->constBegin(); it != urls->constEnd(); ++it) {
                if (!it.value().isString())
                    reader.fail();
            }
            c.download = reader.string(*urls, downloadKey);
            c.upload = reader.string(*urls, uploadKey);
        }
        candidates.append(c);
    }
    // Asked once after the loop, since the reader gathers failures from all results; nothing has
    // been turned into a server yet.
    if (!reader.ok())
        return {};

    QList<NDT7Server> servers;
    for (const Candidate &c : std::as_const(candidates)) {
        const std::optional<QUrl> download = secureSocketURL(c.download);
        const std::optional<QUrl> upload = secureSocketURL(c.upload);
        // A result lacking either wss URL is skipped alone; unlike a wrong type, it doesn't cost
        // the other results.
        if (!download || !upload)
            continue;
        // The name is the reported hostname, else the host of the download URL, else the machine.
        std::optional<QString> name = c.hostname;
        if (!name && !download->host().isEmpty())
            name = download->host();
        if (!name)
            name = c.machine;
        if (!name)
            continue;
        servers.append({*name, c.city, c.country, *download, *upload});
    }
    return servers;
}

qint64 nextUploadSize(qint64 size, qint64 total)
{
    // At 8192 bytes with 200,000 counted, the sixteenth is 12,500, so the next message is 16,384.
    // With 131,072 counted it is exactly 8192, and the size stays.
    if (size < total / 16 && size < maxUploadMessageBytes)
        return std::min(size * 2, maxUploadMessageBytes);
    return size;
}

} // namespace Orlicat::NDT7
