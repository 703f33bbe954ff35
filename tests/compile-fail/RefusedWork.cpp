// Work that a queue may leave behind owns what it touches. Compiled once per
// case with ORLICAT_CASE_<name> defined: every case but the control must be
// refused by the check (see CompileCase.cmake).
#include "Core/AbandonableQueue.h"
#include "Core/Collector.h"
#include "Core/OwnedWork.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orlicat {

// The members are what a borrowed pointer, reference or view would point into. Queued work that
// outlived the Owner would then touch freed memory, which is what the refused cases stand for.
struct Owner
{
    AbandonableQueue queue{QStringLiteral("me.orlicat.check")};
    QString name;
    std::vector<int> numbers;
    QByteArray bytes;
    std::string text;

    void queueWork();
};

void Owner::queueWork()
{
#if defined(ORLICAT_CASE_control)
    // What the check accepts: owned values, shared state, a guard, a checked call.
    struct Reading
    {
        QString host;
        int rtt = 0;
    };
    const auto shared = std::make_shared<Reading>();
    // The accepted shape: the closure captures nothing, and each value it needs follows as an
    // argument of an owning type.
    queue.async([](const QString &, const QList<QString> &, std::optional<int>, const std::pair<QString, int> &) {},
                name, QList<QString>{name}, std::optional<int>(1), std::pair<QString, int>(name, 2));
    // The shared state comes first and reaches the work as a plain reference.
    queue.async(shared, [](Reading &reading, const QString &host) { reading.host = host; }, name);
    // The second closure receives the returned rtt and may capture this; the work closure before
    // it may not.
    queue.async(nullptr, [](Reading reading) { return reading.rtt; }, [this](int rtt) { numbers.push_back(rtt); }, Reading{});
    queue.async([](const QPointer<QObject> &) {}, QPointer<QObject>());
    // Binding 2 leaves a call that takes one int, so add(1) yields 3.
    queue.async([](const QueueWork::OwnedCall<int(int)> &add) { add(1); },
                QueueWork::OwnedCall<int(int)>::bind([](int a, int b) { return a + b; }, 2));
    SerialQueue serial(QStringLiteral("me.orlicat.check"));
    serial.async(shared, [](Reading &reading, int rtt) { reading.rtt = rtt; }, 3);
#elif defined(ORLICAT_CASE_raw_pointer)
    queue.async([](QString *name) { name->clear(); }, &name);
#elif defined(ORLICAT_CASE_reference_wrapper)
    // The wrapper converts to QString &, so the call itself would fit the closure; it is the
    // borrowed name that must be refused.
    queue.async([](QString &name) { name.clear(); }, std::ref(name));
#elif defined(ORLICAT_CASE_QStringView)
    queue.async([](QStringView name) { return name.size(); }, QStringView(name));
#elif defined(ORLICAT_CASE_QLatin1StringView)
    queue.async([](QLatin1StringView text) { return text.size(); }, QLatin1StringView(bytes));
#elif defined(ORLICAT_CASE_QByteArrayView)
    queue.async([](QByteArrayView bytes) { return bytes.size(); }, QByteArrayView(bytes));
#elif defined(ORLICAT_CASE_string_view)
    queue.async([](std::string_view text) { return text.size(); }, std::string_view(text));
#elif defined(ORLICAT_CASE_span)
    queue.async([](std::span<int> numbers) { return numbers.size(); }, std::span<int>(numbers));
#elif defined(ORLICAT_CASE_list_of_views)
    // The list owns its elements, but the elements are views, so looking at the outer type alone
    // would not be enough.
    queue.async([](const QList<QStringView> &names) { return names.size(); }, QList<QStringView>{QStringView(name)});
#elif defined(ORLICAT_CASE_std_function_value)
    queue.async([](const std::function<void()> &call) { call(); }, std::function<void()>([this] { name.clear(); }));
#elif defined(ORLICAT_CASE_std_function_work)
    // Refused even with an empty closure inside, because the type std::function<void()> doesn't
    // show what it holds.
    queue.async(std::function<void()>([] {}));
#elif defined(ORLICAT_CASE_closure_capturing_this)
    queue.async([this] { name.clear(); });
#elif defined(ORLICAT_CASE_closure_capturing_reference)
    QString &target = name;
    queue.async([&target] { target.clear(); });
#elif defined(ORLICAT_CASE_closure_capturing_value)
    // Refused although the copy is owned: a value goes in as an argument, as in the control case,
    // not as a capture.
    queue.async([copy = name] { return copy.size(); });
#elif defined(ORLICAT_CASE_closure_as_value)
    // The work captures nothing here; the borrowed this arrives inside an argument.
    queue.async([](const auto &call) { call(); }, [this] { name.clear(); });
#elif defined(ORLICAT_CASE_serial_queue_shared_work)
    SerialQueue serial(QStringLiteral("me.orlicat.check"));
    // The shared int is acceptable, so the refusal must come from the pointer that follows it.
    serial.async(std::make_shared<int>(0), [](int &, QString *name) { name->clear(); }, &name);
#elif defined(ORLICAT_CASE_collected_read)
    CollectedReads reads(nullptr);
    // The view comes after both closures, so the arguments at the end of this longer call must be
    // checked too.
    reads.async(nullptr, std::make_shared<int>(0), [](int &, QStringView name) { return name.size(); }, [](qsizetype) {},
                QStringView(name));
#elif defined(ORLICAT_CASE_owned_call)
    // No queue is involved: bind itself must refuse the capture, or an OwnedCall could carry it
    // past the queue's check.
    const auto call = QueueWork::OwnedCall<void()>::bind([this] { name.clear(); });
#else
#error "no case named"
#endif
}

} // namespace Orlicat
