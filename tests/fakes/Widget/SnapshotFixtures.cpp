/*
 * Builds a complete snapshot from fixed texts, with no monitor or clock behind it. The healthy
 * version is filled in first and returned as it is when all is normal. Otherwise the warning's
 * changes are laid over it, and the critical ones over those, so each state inherits whatever the
 * next layer leaves alone.
 */
#include "fakes/Widget/SnapshotFixtures.h"

namespace Orlicat::Fakes {

WidgetSnapshot widgetSnapshot(SnapshotState state, const QString &language, const QDateTime &readAt)
{
    // Only exactly "pt" selects Portuguese; a code such as "pt-PT" gives English texts, while the
    // snapshot still carries the code as passed.
    const bool pt = language == u"pt";
    const auto text = [pt](const char *english, const char *portuguese) {
        return QString::fromUtf8(pt ? portuguese : english);
    };
    WidgetSnapshot s;
    s.readAt = readAt;
    s.language = language;
    s.pillars = {
        {"network", text("Internet", "Internet"), "wifi", SnapshotLevel::normal, text("Connected · 18 ms", "Ligado · 18 ms")},
        {"cpu", text("Processor", "Processador"), "cpu", SnapshotLevel::normal, text("12% used", "12% em uso")},
        {"memory", text("Memory", "Memória"), "memorychip", SnapshotLevel::normal, text("6.2 GB of 16 GB", "6,2 GB de 16 GB")},
        {"disk", text("Disk", "Disco"), "internaldrive", SnapshotLevel::normal, text("214 GB free", "214 GB livres")},
        {"gpu", text("Graphics", "Gráficos"), "display", SnapshotLevel::normal, text("3% busy", "3% ocupado")},
        {"battery", text("Battery", "Bateria"), "battery.75percent", SnapshotLevel::normal,
         text("82% · on battery", "82% · na bateria")},
        {"thermal", text("Temperature", "Temperatura"), "thermometer.medium", SnapshotLevel::normal,
         text("Normal", "Normal")},
    };
    // The memory figure agrees with its pillar: 6.2 of 16 GB is 38.75%, shown as 39%.
    s.values = {{"network", text("Internet", "Internet"), "18 ms"},
                {"cpu", text("Processor", "Processador"), "12%"},
                {"memory", text("Memory", "Memória"), "39%"},
                {"disk", text("Disk", "Disco"), text("214 GB free", "214 GB livres")}};
    s.sentence = text("Everything looks fine.", "Tudo parece bem.");
    if (state == SnapshotState::allNormal)
        return s;

    // Pillars are changed by position, so reordering the list above means changing these indexes
    // too: 1 is the processor and 5 the battery.
    s.pillars[1].level = SnapshotLevel::warning;
    s.pillars[1].summary = text("Busy: 91% for 2 min · Firefox", "Ocupado: 91% há 2 min · Firefox");
    s.sentence = text("Your processor is busy.", "O processador está ocupado.");
    s.activeAdvice = text("Quit Firefox to free the processor.", "Feche o Firefox para libertar o processador.");
    s.lastEventSentence = text("Last problem: the connection dropped at 09:12 for 3 min.",
                               "Último problema: a ligação caiu às 09:12 durante 3 min.");
    // Only the battery pillar and the main sentence change here; the processor's warning, its
    // advice and the last-event sentence stay.
    if (state == SnapshotState::critical) {
        s.pillars[5].level = SnapshotLevel::critical;
        s.pillars[5].summary = text("4% left: plug in the charger now", "4% restante: ligue já o carregador");
        s.sentence = text("Your battery is almost empty.", "A bateria está quase vazia.");
    }
    return s;
}

} // namespace Orlicat::Fakes
