// Draws every registered view (Gallery.h) in light and dark at scale 1 and 2
// into PNG files and writes an index page beside them. Fails when a view
// cannot be drawn or Qt warns while drawing.
//
//   orlicat_gallery [--out FOLDER] [--only TEXT]
//
// --only draws the views whose "area-name" contains TEXT. Each scale is drawn
// by a child run of this program (--scale N), since Qt fixes the scale factor
// when it starts.

#include "Gallery.h"

#include "support/TestSupport.h"
#include "support/TextLookups.h"
#include "Kit/ColorScheme.h"
#include "Kit/Fonts.h"
#include "Kit/SurfacePalette.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPalette>
#include <QStyle>
#include <QPixmap>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Orlicat;

namespace {

int qtWarnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    // The offscreen platform cannot pass a window's fixed size on; that is the
    // platform's limit, not a fault of the view.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // A process of this machine slow to answer a read (a loaded machine) is
    // the machine's, not a view's: printed, not counted.
    if (qstrcmp(context.category, "com.ketterby.Orlicat.processes") == 0) {
        std::fprintf(stderr, "gallery: %s\n", text.constData());
        return;
    }
    ++qtWarnings;
    std::fprintf(stderr, "gallery: Qt warned (%s): %s\n", context.category ? context.category : "default", text.constData());
}

const QList<int> scales{1, 2};

// A desktop: the lightness of its Qt palette, and the colour scheme its
// portal states (none: the palette decides). The mixed ones are a dark desktop
// without a Qt theme plugin, and the reverse.
// The last is a dark Qt theme (qt6ct's, say) whose highlight is a dim blue
// made for selections, under a dark preference.
struct Scheme
{
    ColorScheme qtPalette;
    std::optional<ColorScheme> preferred;
    QString name;
    std::optional<QColor> highlight = std::nullopt;

    bool mixed() const { return (preferred && *preferred != qtPalette) || highlight; }
};
const QList<Scheme> schemes{{ColorScheme::light, std::nullopt, QStringLiteral("light")},
                            {ColorScheme::dark, std::nullopt, QStringLiteral("dark")},
                            {ColorScheme::light, ColorScheme::dark, QStringLiteral("dark-over-light-qt")},
                            {ColorScheme::dark, ColorScheme::light, QStringLiteral("light-over-dark-qt")},
                            {ColorScheme::dark, ColorScheme::dark, QStringLiteral("dark-over-dim-dark-qt"),
                             QColor(0x12, 0x60, 0x8a)}};

// English for every view; the window and the popover in the two translations
// too, since their longest texts are where clipping hides.
struct Language
{
    QString suffix; // after the view's name in the file's; empty for English
    QLocale locale;
};
const QList<Language> galleryLanguages{{QString(), QLocale(QLocale::English, QLocale::UnitedStates)},
                                {QStringLiteral("pt"), QLocale(QLocale::Portuguese, QLocale::Brazil)},
                                {QStringLiteral("es"), QLocale(QLocale::Spanish, QLocale::Spain)}};

bool drawnIn(const Gallery::Area &area, const Language &language)
{
    static const QStringList translated{QStringLiteral("window"), QStringLiteral("window-about"),
                                        QStringLiteral("advanced"), QStringLiteral("onboarding")};
    return language.suffix.isEmpty() || translated.contains(area.id) || area.id.startsWith(QLatin1String("popover"));
}

// The mixed desktops for the surfaces a person meets first, in English: the
// popover, the guide, and the window at a few pages with Qt-drawn buttons.
bool drawnIn(const Gallery::Area &area, const Gallery::View &view, const Language &language, const Scheme &scheme)
{
    if (!drawnIn(area, language))
        return false;
    if (!scheme.mixed())
        return true;
    static const QStringList windowViews{QStringLiteral("overview"), QStringLiteral("machine"),
                                         QStringLiteral("preferences"), QStringLiteral("preferences-no-tray")};
    return language.suffix.isEmpty()
           && (area.id == QLatin1String("popover") || area.id == QLatin1String("onboarding")
               || (area.id == QLatin1String("window") && windowViews.contains(view.name)));
}

QString fileName(const Gallery::Area &area, const Gallery::View &view, const Language &language, const QString &scheme,
                 int scale)
{
    const QString name = language.suffix.isEmpty() ? view.name : view.name + QLatin1Char('-') + language.suffix;
    return QStringLiteral("%1-%2-%3@%4x.png").arg(area.id, name, scheme).arg(scale);
}

bool selected(const Gallery::Area &area, const Gallery::View &view, const QString &only)
{
    return only.isEmpty() || (area.id + QLatin1Char('-') + view.name).contains(only);
}

// A desktop palette of the scheme, as a light or a dark desktop would set it.
QPalette desktopPalette(ColorScheme scheme)
{
    if (scheme == ColorScheme::light)
        return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardPalette();
    QPalette palette;
    const QColor window(45, 45, 48), text(238, 238, 238), base(30, 30, 32), button(58, 58, 62);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, QColor(10, 132, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, QColor(80, 80, 84));
        palette.setColor(group, QPalette::Midlight, QColor(66, 66, 70));
        palette.setColor(group, QPalette::Mid, QColor(40, 40, 42));
        palette.setColor(group, QPalette::Dark, QColor(24, 24, 26));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, QColor(140, 140, 140));
        palette.setColor(group, QPalette::Link, QColor(80, 160, 255));
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Button, button);
    return palette;
}

void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The view's image once its fades and slides have ended: grabbed every 40 ms
// until it stays the same over two grabs in a row (at most a second). A paced
// fade holds still for up to a step between its moves: one unchanged grab
// would take it for an end.
QPixmap settledGrab(QWidget &widget)
{
    QImage last = widget.grab().toImage();
    int unchanged = 0;
    const QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired() && unchanged < 2) {
        const QDeadlineTimer pause(40);
        while (!pause.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QImage next = widget.grab().toImage();
        unchanged = next == last ? unchanged + 1 : 0;
        last = std::move(next);
    }
    return QPixmap::fromImage(last);
}

// Draws one view on its surface; a null pixmap when it cannot be made.
QPixmap draw(const Gallery::View &view)
{
    QWidget *made = view.make ? view.make() : nullptr;
    if (!made)
        return {};
    std::unique_ptr<QWidget> shown;
    if (view.surface == Gallery::Surface::own) {
        shown.reset(made);
    } else {
        shown = std::make_unique<QWidget>();
        const Palette &palette = ThemeState::shared().palette();
        // The popover's window as the application gives it its palette.
        QPalette surface = surfacePalette(palette, QApplication::palette());
        if (view.surface == Gallery::Surface::window)
            surface.setColor(QPalette::Window, Theme::content(palette));
        shown->setPalette(surface);
        shown->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(shown.get());
        const int margin = view.width > 0 ? 0 : 12;
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(made);
        if (view.width > 0)
            shown->setFixedWidth(view.width);
    }
    shown->setAttribute(Qt::WA_DontShowOnScreen);
    shown->show();
    settle();
    // A window sizes itself from its size hint's width; at a fixed width the
    // height must follow that width.
    if (view.width > 0 && shown->hasHeightForWidth())
        shown->resize(view.width, shown->heightForWidth(view.width));
    else
        shown->adjustSize();
    settle();
    return settledGrab(*shown);
}

int drawAll(const QDir &out, int scale, const QString &only)
{
    int failures = 0;
    for (const Language &language : galleryLanguages) {
        const TestSupport::ScopedLanguage texts(language.locale);
        for (const Scheme &scheme : schemes) {
            QPalette desktop = desktopPalette(scheme.qtPalette);
            if (scheme.highlight) {
                desktop.setColor(QPalette::Active, QPalette::Highlight, *scheme.highlight);
                desktop.setColor(QPalette::Inactive, QPalette::Highlight, *scheme.highlight);
            }
            QApplication::setPalette(desktop);
            StandInScheme::state(scheme.preferred);
            settle();
            for (const Gallery::Area *area : Gallery::areas()) {
                if (!drawnIn(*area, language))
                    continue;
                for (const Gallery::View &view : area->views) {
                    if (!selected(*area, view, only) || !drawnIn(*area, view, language, scheme))
                        continue;
                    const QString name = fileName(*area, view, language, scheme.name, scale);
                    const QPixmap pixmap = draw(view);
                    if (pixmap.isNull() || !pixmap.save(out.filePath(name), "PNG")) {
                        std::fprintf(stderr, "gallery: could not draw %s\n", qPrintable(name));
                        ++failures;
                    }
                }
            }
        }
    }
    return failures;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The index page: per area, each view in light and dark at both scales (and in
// its languages), the 2× images shown at their 1× size.
bool writeIndex(const QDir &out, const QString &only)
{
    QFile file(out.filePath(QStringLiteral("index.html")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream html(&file);
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Orlicat view gallery</title>\n"
            "<style>body{font-family:sans-serif;background:#8a8a8e;color:#111;margin:24px}"
            "h2{margin-top:40px;border-bottom:1px solid #555}h3{font-size:14px;margin:24px 0 8px}"
            ".row{display:flex;flex-wrap:wrap;gap:16px;align-items:flex-start}"
            "figure{margin:0}figcaption{font-size:11px;color:#222;margin-top:2px}"
            "img{display:block;box-shadow:0 1px 4px rgba(0,0,0,.35)}</style></head><body>\n"
            "<h1>Orlicat view gallery</h1>\n";
    for (const Gallery::Area *area : Gallery::areas()) {
        QString section;
        for (const Gallery::View &view : area->views) {
            if (!selected(*area, view, only))
                continue;
            section += QStringLiteral("<h3 id=\"%1-%2\">%3 <small>(%1-%2)</small></h3>\n<div class=\"row\">\n")
                           .arg(area->id, view.name, escaped(view.caption));
            for (const Language &language : galleryLanguages) {
                if (!drawnIn(*area, language))
                    continue;
                for (const Scheme &scheme : schemes) {
                    if (!drawnIn(*area, view, language, scheme))
                        continue;
                    for (const int scale : scales) {
                        const QString name = fileName(*area, view, language, scheme.name, scale);
                        const QSize size = QImageReader(out.filePath(name)).size();
                        const QString variant = language.suffix.isEmpty()
                                                    ? scheme.name
                                                    : language.suffix + QStringLiteral(" · ") + scheme.name;
                        section += QStringLiteral("<figure><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\">"
                                                  "<figcaption>%5 · %6×</figcaption></figure>\n")
                                       .arg(name)
                                       .arg(size.width() / scale)
                                       .arg(size.height() / scale)
                                       .arg(escaped(view.caption), variant)
                                       .arg(scale);
                    }
                }
            }
            section += QStringLiteral("</div>\n");
        }
        if (!section.isEmpty())
            html << "<h2>" << escaped(area->title) << "</h2>\n" << section;
    }
    html << "</body></html>\n";
    return file.error() == QFile::NoError;
}

// The offscreen platform's screen for a scale: as large in device-independent
// pixels at every scale, as a high-density monitor is, so that views sized by
// their screen (the popover) draw alike at 1× and 2×. Null when it cannot be written.
QString offscreenAt(const QTemporaryDir &dir, int scale)
{
    const int side = 800 * scale;
    QFile file(dir.filePath(QStringLiteral("screen-%1x.json").arg(scale)));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"gallery\", \"width\": %1, \"height\": %1}]}\n")
                   .arg(side)
                   .toUtf8());
    return QStringLiteral("offscreen:configfile=") + file.fileName();
}

// Draws each scale in a child run, the runs side by side (they write files
// of their own), then writes the index.
int runAll(const QString &program, const QDir &out, const QString &only)
{
    const QTemporaryDir screens;
    std::vector<std::unique_ptr<QProcess>> children;
    for (const int scale : scales) {
        auto child = std::make_unique<QProcess>();
        // Each run's lines are printed whole once it ends, not interleaved.
        child->setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString scaled = offscreenAt(screens, scale);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           platform == QLatin1String("offscreen") && !scaled.isEmpty() ? scaled : platform);
        child->setProcessEnvironment(environment);
        QStringList arguments{QStringLiteral("--out"), out.absolutePath(), QStringLiteral("--scale"), QString::number(scale)};
        if (!only.isEmpty())
            arguments << QStringLiteral("--only") << only;
        child->start(program, arguments);
        children.push_back(std::move(child));
    }
    // Both read as they go: a run whose pipe filled would wait for the other's end.
    std::vector<QByteArray> said(children.size());
    const auto running = [&children] {
        return std::any_of(children.begin(), children.end(),
                           [](const auto &child) { return child->state() != QProcess::NotRunning; });
    };
    while (running()) {
        for (size_t index = 0; index < children.size(); ++index) {
            children[index]->waitForReadyRead(50);
            said[index] += children[index]->readAll();
        }
    }
    bool drawn = true;
    for (size_t index = 0; index < children.size(); ++index) {
        QProcess &child = *children[index];
        said[index] += child.readAll();
        std::fwrite(said[index].constData(), 1, size_t(said[index].size()), stdout);
        std::fflush(stdout);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || child.error() == QProcess::FailedToStart) {
            std::fprintf(stderr, "gallery: drawing at scale %d failed\n", scales.at(qsizetype(index)));
            drawn = false;
        }
    }
    if (!drawn)
        return 1;
    if (!writeIndex(out, only)) {
        std::fprintf(stderr, "gallery: could not write the index page\n");
        return 1;
    }
    std::printf("gallery: %s\n", qPrintable(out.filePath(QStringLiteral("index.html"))));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    QCommandLineParser parser;
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the images."), QStringLiteral("folder"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Draw at this scale only."), QStringLiteral("scale"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Only views whose name contains this."), QStringLiteral("text"));
    parser.addOptions({outOption, scaleOption, onlyOption});
    parser.process(arguments);
    const QString only = parser.value(onlyOption);

    if (!parser.isSet(scaleOption)) {
        QCoreApplication app(argc, argv);
        const QString folder = parser.isSet(outOption)
                                   ? parser.value(outOption)
                                   : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../gallery"));
        QDir out(folder);
        if (!out.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "gallery: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        return runAll(QCoreApplication::applicationFilePath(), out, only);
    }

    qInstallMessageHandler(countWarnings);
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    ensureEqualWidthDigits();
    TestSupport::TextLookups lookups;
    QCoreApplication::installTranslator(&lookups);
    const QDir out(parser.value(outOption));
    const int failures = drawAll(out, parser.value(scaleOption).toInt(), only);
    if (qtWarnings > 0)
        std::fprintf(stderr, "gallery: Qt warned %d time(s) while drawing\n", qtWarnings);
    QCoreApplication::removeTranslator(&lookups);
    const TestSupport::Catalogue catalogue = TestSupport::readCatalogue(QStringLiteral(ORLICAT_TRANSLATIONS_DIR "/orlicat_en.ts"));
    QStringList misfiled = catalogue.error.isEmpty() ? lookups.misfiled(catalogue) : QStringList{catalogue.error};
    for (const QString &text : misfiled)
        std::fprintf(stderr, "gallery: looked up in a context the translations do not file it under: %s\n", qPrintable(text));
    return failures == 0 && qtWarnings == 0 && misfiled.isEmpty() ? 0 : 1;
}
