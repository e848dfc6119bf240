// The session chart window, its lap list and the print, on the offscreen
// platform, over athlete logs in a temporary folder.
#include "Programs/Monitor/Charts/PrintForm.h"
#include "Programs/Monitor/Adapters/WindowPlacement.h"
#include "Programs/Monitor/Charts/RealTimeChartForm.h"
#include "Programs/Monitor/Charts/SessionChartForm.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/Print/PrintPreview.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;
using Vaskel::SwToolkit::TValueEventObserverProxy;

MonitorLapData LapWithHr(int split, int lapTime, int number, int hr, const char* text)
{
    MonitorLapData lap;
    lap.SessionTime = split;
    lap.LapTime = lapTime;
    lap.LapNumber = number;
    lap.HeartRate = hr;
    lap.Color = 0x0000FF;
    CopyText(lap.Text, text);
    return lap;
}

struct Session {
    std::shared_ptr<AthleteLog> Add(int id, const char* name, std::vector<int> samples, int interval = 1,
                                    std::vector<MonitorLapData> laps = {})
    {
        auto log = std::make_shared<AthleteLog>(folder.filePath(QString::number(id) + ".vml").toStdString());
        log->MonitorIdModel().SetValue(id);
        log->AthleteNameModel().SetText(name);
        log->StoreIntervalModel().SetValue(interval);
        log->HrSamplesModel().SetValue(samples);
        log->LapsModel().SetValue(laps);
        ChartLogList all = logs.GetValue();
        all.push_back(log);
        logs.SetValue(all);
        selected.SetValue(all);
        return log;
    }
    SessionChartModels Models()
    {
        return SessionChartModels{&logs, &name, &selected, [this] { return printer; },
                                  [this](QWidget*) { return askPdf ? askPdf() : std::string(); }};
    }

    QTemporaryDir folder;
    Model::TValueModel<ChartLogList> logs;
    Model::TValueModel<ChartLogList> selected;
    Model::TTextModel name{"/home/coach/Monitor Coach/Sessions/Morning run.log"};
    bool printer = true;
    std::function<std::string()> askPdf;
};

// The first page of a PDF file as poppler draws it, at 50 dots per inch
// unless asked otherwise.
QImage PageImage(const QString& pdf, int dpi = 50)
{
    QProcess poppler;
    poppler.start(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-singlefile", pdf, pdf + "-page"});
    if (!poppler.waitForFinished(60000) || poppler.exitCode() != 0)
        return {};
    return QImage(pdf + "-page.png");
}

// The words of a PDF file's first page with their boxes in points, as
// poppler reads them.
using PageWords = std::multimap<QString, QRectF>;

PageWords WordsOf(const QString& pdf)
{
    const QString html = pdf + "-words.html";
    QProcess poppler;
    poppler.start(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, html});
    if (!poppler.waitForFinished(60000) || poppler.exitCode() != 0)
        return {};
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    PageWords words;
    for (auto found = word.globalMatch(QString::fromUtf8(file.readAll())); found.hasNext();) {
        const QRegularExpressionMatch m = found.next();
        words.emplace(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return words;
}

std::vector<QRectF> BoxesMatching(const PageWords& words, const QRegularExpression& pattern)
{
    std::vector<QRectF> boxes;
    for (const auto& [text, box] : words)
        if (pattern.match(text).hasMatch())
            boxes.push_back(box);
    return boxes;
}

// Where the pixels of about one colour lie on a page: their count, their
// horizontal extent and their mean height, as shares of the page.
struct Pixels {
    int count = 0;
    double left = 1, right = 0;
    double meanY = 0;
    double meanYLeft = 0, meanYRight = 0;   // of the left and right halves
};

Pixels PixelsOf(const QImage& page, QColor colour)
{
    Pixels found;
    double sumY = 0, sumLeft = 0, sumRight = 0;
    int left = 0, right = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) > 60)
                continue;
            const double fx = double(x) / page.width();
            const double fy = double(y) / page.height();
            ++found.count;
            found.left = std::min(found.left, fx);
            found.right = std::max(found.right, fx);
            sumY += fy;
            (fx < 0.5 ? sumLeft : sumRight) += fy;
            ++(fx < 0.5 ? left : right);
        }
    if (found.count > 0)
        found.meanY = sumY / found.count;
    found.meanYLeft = left > 0 ? sumLeft / left : 0;
    found.meanYRight = right > 0 ? sumRight / right : 0;
    return found;
}

struct Heard {
    void OnLaps(const AthleteLapsVisibleEvent& e) { events.push_back("laps " + Text(e.Value().AthleteId, e.Value().LapsVisible)); }
    void OnSelect(const SelectLogToPrintEvent& e) { events.push_back("select " + Text(e.Value().AthleteId, e.Value().Selected)); }
    static std::string Text(int id, bool on) { return std::to_string(id) + (on ? " on" : " off"); }
    std::vector<std::string> events;
    TValueEventObserverProxy<Heard, AthleteLapsVisibleEvent> p1{this, &Heard::OnLaps};
    TValueEventObserverProxy<Heard, SelectLogToPrintEvent> p2{this, &Heard::OnSelect};
};

std::vector<QString> Column(QTreeWidget* list, int column)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(list->topLevelItem(i)->text(column));
    return texts;
}

TEST(SessionChartTest, EachLogGetsALineAtItsIntervalARowAndItsMarks)
{
    Session session;
    session.Add(4, "Anna", {100, 110, -1, 130}, 2, {LapWithHr(4, 4, 1, 110, "Up")});
    session.Add(9, "Ben", {235, 120});
    TfrmChart chart(session.Models());
    EXPECT_EQ(chart.windowTitle(), QStringLiteral("Morning run"));
    MonitorLineSeries* anna = chart.ChartAdapter().SeriesOf(4);
    std::vector<double> keys;
    for (auto p = anna->Points().constBegin(); p != anna->Points().constEnd(); ++p)
        keys.push_back(p->key);
    EXPECT_EQ(keys, (std::vector<double>{0, 2, 4, 6}));
    EXPECT_TRUE(std::isnan((anna->Points().constBegin() + 3)->value));
    EXPECT_EQ(chart.dxAthletes->topLevelItemCount(), 2);
    EXPECT_EQ(chart.dxAthletes->RowOf(9)->text(ChartAthleteList::colAthlete), QStringLiteral("Ben"));
    EXPECT_TRUE(ChartAthleteList::Ticked(chart.dxAthletes->RowOf(9)));
    // The two lines take different colours; the marks are drawn in the lap's.
    EXPECT_NE(anna->Color(), chart.ChartAdapter().SeriesOf(9)->Color());
    EXPECT_EQ(chart.ChartAdapter().LapsOf(4)->Marks().size(), 1u);
    // 235 bpm raises the axis to 240; the gap never lowers it below 30.
    EXPECT_EQ(chart.Chart1->HrAxis()->range(), QCPRange(30, 240));
    // The last sample at 6 s, with a fiftieth more for a mark at the end.
    EXPECT_EQ(chart.Chart1->TimeAxis()->range().lower, 0);
    EXPECT_DOUBLE_EQ(chart.Chart1->TimeAxis()->range().upper, 6.12);
}

TEST(SessionChartTest, LapListHasOneRowPerLapAndAnEmptyRowAfterEachAthleteWithLaps)
{
    Session session;
    session.Add(1, "Anna", {100}, 1, {LapWithHr(75, 75, 1, 150, "First"), LapWithHr(200, 125, 2, 160, "Second")});
    session.Add(2, "Ben", {100});
    session.Add(3, "Cleo", {100}, 1, {LapWithHr(90, 90, 1, 140, "")});
    TfrmChart chart(session.Models());
    QTreeWidget* laps = chart.dxLapList;
    const QStringList headers = {"Name", "Nbr", "Split Time", "Lap Time", "HR", "Description"};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(laps->headerItem()->text(c), headers[c]);
    EXPECT_EQ(Column(laps, TLapListAdapter::colAthleteName), (std::vector<QString>{"Anna", "Anna", "", "Cleo", ""}));
    EXPECT_EQ(Column(laps, TLapListAdapter::colSplit),
              (std::vector<QString>{"00:01:15,0", "00:03:20,0", "", "00:01:30,0", ""}));
    EXPECT_EQ(Column(laps, TLapListAdapter::colLap)[1], QStringLiteral("00:02:05,0"));
    EXPECT_EQ(Column(laps, TLapListAdapter::colHr)[0], QStringLiteral("150"));
    EXPECT_EQ(Column(laps, TLapListAdapter::colDescription)[1], QStringLiteral("Second"));
}

TEST(SessionChartTest, UntickingHidesLineMarksAndLapsAndTellsTheSessionTickingRestoresThem)
{
    Session session;
    session.Add(1, "Anna", {100}, 1, {LapWithHr(75, 75, 1, 150, "First")});
    session.Add(2, "Ben", {100}, 1, {LapWithHr(80, 80, 1, 150, "First")});
    TfrmChart chart(session.Models());
    Heard heard;
    ChartAthleteList::SetTicked(chart.dxAthletes->RowOf(1), false);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"laps 1 off", "select 1 off"}));
    EXPECT_FALSE(chart.ChartAdapter().SeriesOf(1)->Graph()->visible());
    EXPECT_FALSE(chart.ChartAdapter().LapsOf(1)->Plottable()->visible());
    EXPECT_EQ(Column(chart.dxLapList, TLapListAdapter::colAthleteName), (std::vector<QString>{"Ben", ""}));

    ChartAthleteList::SetTicked(chart.dxAthletes->RowOf(1), true);
    EXPECT_EQ(heard.events.back(), "select 1 on");
    EXPECT_TRUE(chart.ChartAdapter().SeriesOf(1)->Graph()->visible());
    EXPECT_TRUE(chart.ChartAdapter().LapsOf(1)->Plottable()->visible());
    EXPECT_EQ(chart.dxLapList->topLevelItemCount(), 4);
}

TEST(SessionChartTest, PrintIsOfferedWhileLogsAreChosenAndWithoutAPrinterGoesToPdf)
{
    Session session;
    session.Add(1, "Anna", {100, 120});
    TfrmChart chart(session.Models());
    EXPECT_TRUE(chart.flPrint->isEnabled());
    EXPECT_TRUE(chart.prPrintByIndividual->isEnabled());
    session.selected.SetValue({});
    EXPECT_FALSE(chart.flPrint->isEnabled());
    session.selected.SetValue(session.logs.GetValue());
    EXPECT_TRUE(chart.flPrint->isEnabled());

    session.printer = false;
    std::vector<std::string> messages;
    Vaskel::Ui::ScopedMessageAnswer answer([&](const Vaskel::Ui::MessageRequest& request) {
        messages.push_back(request.text);
        return Vaskel::Ui::mrOk;
    });
    int previews = 0;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    const auto previous = Vaskel::Ui::PrintPreview::SetPreviewHook([&](QPrintPreviewDialog&, QPrinter& printer) {
        ++previews;
        format = printer.outputFormat();
    });
    chart.prPrintByGroup->trigger();
    Vaskel::Ui::PrintPreview::SetPreviewHook(previous);
    // The preview needs no printer, so nothing is said before it.
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(format, QPrinter::PdfFormat);

    // The same page straight into a PDF file the user names; ".pdf" is added.
    struct Errors {
        void On(const ShowErrorMessageEvent& e) { shown.push_back(e.Value().Message); }
        std::vector<std::string> shown;
        Vaskel::SwToolkit::TValueEventObserverProxy<Errors, ShowErrorMessageEvent> p{this, &Errors::On};
    } errors;
    const std::string folder = session.folder.path().toStdString();
    std::string asked = folder + "/Tuesday";
    session.askPdf = [&asked] { return asked; };
    TfrmChart named(session.Models());
    named.prSaveAsPdf->trigger();
    QFile pdf(QString::fromStdString(folder + "/Tuesday.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    EXPECT_TRUE(errors.shown.empty());
    // A file that cannot be written says so.
    asked = folder + "/missing/x.pdf";
    named.prSaveAsPdf->trigger();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0], "The PDF file could not be written:\n" + asked + "\nNo such file or directory");
}

// ---- the print

TEST(PrintFormTest, LeftAxisRunsFifteenBeatsBeyondTheChosenHeartRates)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> logs;
        QCPRange expected;
    };
    const Case cases[] = {
        {"no logs", {}, QCPRange(14, 15)},
        {"60 to 150", {{60, 150, 90, -1}}, QCPRange(45, 165)},
        {"no heart rate", {{-1, 0, -1}}, QCPRange(14, 15)},
        {"low and high apart", {{10, 100}, {200}}, QCPRange(0, 215)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        int id = 0;
        for (const auto& samples : c.logs)
            session.Add(++id, "A", samples);
        TfrmPrint print(PrintModels{&session.selected, &session.name});
        EXPECT_EQ(print.chrtSession->HrAxis()->range(), c.expected);
    }
}

TEST(PrintFormTest, SeriesAreNamedInTheOrderTheyAreAdded)
{
    Session session;
    session.Add(1, "Anna", {100, 110}, 1, {LapWithHr(1, 1, 1, 100, "x")});
    TfrmPrint print(PrintModels{&session.selected, &session.name});
    EXPECT_EQ(print.chrtSession->plottableCount(), 2);
    session.Add(2, "Ben", {120, 130});
    QCustomPlot* chart = print.chrtSession;
    ASSERT_EQ(chart->plottableCount(), 4);
    std::vector<QString> names;
    for (int i = 0; i < chart->plottableCount(); ++i)
        names.push_back(chart->plottable(i)->objectName());
    EXPECT_EQ(names, (std::vector<QString>{"SER1", "MARKS2", "SER3", "MARKS4"}));
    EXPECT_EQ(chart->plottable(2)->name(), QStringLiteral("Ben"));
    EXPECT_EQ(chart->legend->itemCount(), 2);
    EXPECT_EQ(print.Title(), QStringLiteral("Morning run"));
}

TEST(PrintFormTest, ThePrintIsOneLandscapePageOfPdf)
{
    Session session;
    std::vector<int> samples(3600);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 100 + int(i % 60);
    session.Add(1, "Anna", samples, 1, {LapWithHr(600, 600, 1, 130, "Ten minutes")});
    session.Add(2, "Ben", samples);
    TfrmPrint print(PrintModels{&session.selected, &session.name});
    const QString path = session.folder.filePath("print.pdf");
    ASSERT_TRUE(print.SavePdf(path.toStdString()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    // A4 landscape: 842 x 595 points.
    EXPECT_TRUE(text.contains(QRegularExpression("/MediaBox\\s*\\[0 0 84[12][.0-9]* 595[.0-9]*\\]")));
    std::string reason;
    EXPECT_FALSE(print.SavePdf(session.folder.filePath("missing/print.pdf").toStdString(), &reason));
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
}

// An hour of two athletes: Anna steady at 120, Ben at 150 for the first half
// and 130 for the second. Their lines take the colours of the athletes 1 and
// 2 in every chart: red and lime.
struct TwoAthletes : Session {
    TwoAthletes()
    {
        Add(1, "Anna", std::vector<int>(3600, 120), 1, {LapWithHr(1800, 1800, 1, 120, "Half")});
        std::vector<int> ben(3600, 150);
        std::fill(ben.begin() + 1800, ben.end(), 130);
        Add(2, "Ben", ben);
    }
};
const QColor Red(255, 0, 0);
const QColor Lime(0, 255, 0);

// A line of an hour's samples runs across most of the page, inside its
// margins, below the heading and the session's name.
void ExpectAcrossThePlot(const Pixels& line)
{
    EXPECT_GT(line.count, 200);
    EXPECT_LT(line.left, 0.25);
    EXPECT_GT(line.right, 0.85);
    EXPECT_GT(line.left, 0.04);
    EXPECT_LT(line.right, 0.96);
    EXPECT_GT(line.meanY, 0.25);
    EXPECT_LT(line.meanY, 0.95);
}

// The page the preview's print button writes, pressed into a PDF file after
// the window's print action; on a printer of the preview's resolution unless
// another is given.
QImage PrintedPage(QAction* print, const QString& path, int dpi = 0)
{
    const auto previous = Vaskel::Ui::PrintPreview::SetPreviewHook([&](QPrintPreviewDialog& dialog, QPrinter& printer) {
        if (dpi > 0)
            printer.setResolution(dpi);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        emit dialog.paintRequested(&printer);
    });
    print->trigger();
    Vaskel::Ui::PrintPreview::SetPreviewHook(previous);
    return PageImage(path);
}

// The two athletes' session in its chart window, and its page saved as PDF.
struct SavedPrint {
    SavedPrint() : saved(session.folder.filePath("saved.pdf")) { written = print.SavePdf(saved.toStdString()); }
    TwoAthletes session;
    TfrmChart chart{session.Models()};
    TfrmPrint print{PrintModels{&session.selected, &session.name}};
    QString saved;
    bool written = false;
};

TEST(PrintFormTest, TheChartIsDrawnAcrossThePageUnderTheHeading)
{
    SavedPrint printed;
    ASSERT_TRUE(printed.written);
    TwoAthletes& session = printed.session;
    TfrmChart& chart = printed.chart;
    const QString& saved = printed.saved;
    // Printed by group from the preview, and saved as PDF straight away.
    const std::pair<const char*, QImage> pages[] = {
        {"printed", PrintedPage(chart.prPrintByGroup, session.folder.filePath("group.pdf"))},
        {"saved", PageImage(saved)},
    };
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
        EXPECT_GT(page.width(), page.height());   // landscape
        // Both lines run across the plot; Anna's lower heart rate lies lower.
        const Pixels anna = PixelsOf(page, Red);
        const Pixels ben = PixelsOf(page, Lime);
        ExpectAcrossThePlot(anna);
        ExpectAcrossThePlot(ben);
        EXPECT_GT(anna.meanY, ben.meanY + 0.1);
        // Ben's rate falls at half time: his line is higher on the left.
        EXPECT_LT(ben.meanYLeft, ben.meanYRight);
    }
}

// The page the preview prints on printers of 300, 600 and 1200 dpi reads as
// the page saved as PDF at 96 dpi: every word of the saved page, the legend's
// names, the axis titles and numbers among them, stands on the printed page
// at the same place and in the same size.
TEST(PrintFormTest, ThePreviewPrintsAtAnyResolutionAsThePdfIsSaved)
{
    SavedPrint printed;
    ASSERT_TRUE(printed.written);
    TwoAthletes& session = printed.session;
    TfrmChart& chart = printed.chart;
    const PageWords reference = WordsOf(printed.saved);
    for (const char* expected : {"Anna", "Ben", "TIME", "HR", "(bpm)", "Name:", "Morning", "run"})
        EXPECT_EQ(reference.count(QString::fromLatin1(expected)), 1u) << expected;
    const std::vector<QRectF> times = BoxesMatching(reference, QRegularExpression("^\\d\\d:\\d\\d:\\d\\d,\\d$"));
    const std::vector<QRectF> rates = BoxesMatching(reference, QRegularExpression("^1\\d\\d$"));
    EXPECT_GE(times.size(), 3u);
    EXPECT_GE(rates.size(), 3u);
    // The legend stands left of the heart-rate numbers, so clear of the plot.
    double plotLeft = 1e9;
    for (const QRectF& rate : rates)
        plotLeft = std::min(plotLeft, rate.left());
    for (const char* name : {"Anna", "Ben"}) {
        const auto found = reference.find(QString::fromLatin1(name));
        ASSERT_NE(found, reference.end());
        EXPECT_LT(found->second.right(), plotLeft) << name;
    }

    for (const int dpi : {300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        const QString printed = session.folder.filePath(QStringLiteral("printed-%1.pdf").arg(dpi));
        ASSERT_FALSE(PrintedPage(chart.prPrintByGroup, printed, dpi).isNull()) << "pdftoppm drew no page";
        const PageWords words = WordsOf(printed);
        EXPECT_EQ(words.size(), reference.size());
        for (const auto& [text, box] : reference) {
            double nearest = 1e9;
            QRectF match;
            const auto [from, to] = words.equal_range(text);
            for (auto word = from; word != to; ++word) {
                const QPointF apart = word->second.center() - box.center();
                const double distance = std::hypot(apart.x(), apart.y());
                if (distance < nearest) {
                    nearest = distance;
                    match = word->second;
                }
            }
            EXPECT_LT(nearest, 3.0) << text.toStdString();   // points, of a page 842 wide
            if (nearest < 3.0) {
                EXPECT_NEAR(match.height() / box.height(), 1.0, 0.15) << text.toStdString();
            }
        }
    }
}

// A lap mark at the very end of the session is drawn whole, as one in the middle.
TEST(PrintFormTest, TheMarkAtTheEndIsInsideThePlot)
{
    Session session;
    MonitorLapData half = LapWithHr(1800, 1800, 1, 120, "Half");
    MonitorLapData end = LapWithHr(3600, 1800, 2, 120, "End");
    half.Color = end.Color = 0xFF00FF;   // magenta, which no line has
    session.Add(1, "Anna", std::vector<int>(3600, 120), 1, {half, end});
    TfrmPrint print(PrintModels{&session.selected, &session.name});
    const QString saved = session.folder.filePath("marks.pdf");
    ASSERT_TRUE(print.SavePdf(saved.toStdString()));
    const QImage page = PageImage(saved, 150);
    ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
    const QColor magenta(255, 0, 255);
    QImage left = page.copy(0, 0, page.width() * 3 / 4, page.height());
    QImage right = page.copy(page.width() * 3 / 4, 0, page.width() - page.width() * 3 / 4, page.height());
    const int middle = PixelsOf(left, magenta).count;
    const int last = PixelsOf(right, magenta).count;
    EXPECT_GT(middle, 20);
    EXPECT_NEAR(double(last) / middle, 1.0, 0.2);
}

TEST(SessionChartTest, PrintByIndividualPrintsTheAthleteOfTheCurrentRowAloneInItsChartColour)
{
    TwoAthletes session;
    TfrmChart chart(session.Models());
    ASSERT_TRUE(chart.prPrintByIndividual->isEnabled());
    chart.dxAthletes->setCurrentItem(chart.dxAthletes->RowOf(2));
    const QString pdf = session.folder.filePath("individual.pdf");
    PrintedPage(chart.prPrintByIndividual, pdf);
    const QImage page = PageImage(pdf, 96);   // a line of 2 pixels drawn whole
    ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
    // One line, in the colour Ben's line has in the chart, with his fall at
    // half time; no second line; the legend names him.
    const QColor colour = ToQColor(chart.ChartAdapter().SeriesOf(2)->Color());
    EXPECT_EQ(colour, Lime);
    const Pixels line = PixelsOf(page, colour);
    ExpectAcrossThePlot(line);
    EXPECT_LT(line.meanYLeft + 0.1, line.meanYRight);
    EXPECT_EQ(PixelsOf(page, Red).count, 0);
    const PageWords words = WordsOf(pdf);
    EXPECT_EQ(words.count(QStringLiteral("Ben")), 1u);
    EXPECT_EQ(words.count(QStringLiteral("Anna")), 0u);
}

// An athlete's line has one colour in the live chart, in the saved session's
// chart and on its print, whichever athletes each shows and in whatever
// order: the live chart met the athletes as 5, 2, 9, the session lists them
// as 2, 5, 9, and the print shows 9 alone.
TEST(SessionChartTest, AnAthleteHasOneColourInEveryChart)
{
    Model::TValueModel<std::vector<int>> joined({5, 2, 9});
    std::map<int, Model::TValueModel<std::vector<int>>> samples;
    std::map<int, Model::TTextModel> names;
    Model::TValueModel<std::vector<MonitorLapData>> laps;
    LiveChartModels live;
    live.ChartAthletes = &joined;
    live.SamplesOf = [&samples](int id) -> Model::IValueModel<std::vector<int>>& { return samples[id]; };
    live.NameOf = [&names](int id) -> Model::ITextModel& { return names[id]; };
    live.Laps = &laps;
    TfrmRealTimeChart liveChart(0, [] {}, live);

    Session session;
    for (const int id : {2, 5, 9})
        session.Add(id, ("Athlete " + std::to_string(id)).c_str(), std::vector<int>(600, 100 + id));
    TfrmChart chart(session.Models());
    std::vector<std::uint32_t> colours;
    for (const int id : {2, 5, 9}) {
        SCOPED_TRACE(id);
        const std::uint32_t colour = chart.ChartAdapter().SeriesOf(id)->Color();
        EXPECT_EQ(liveChart.ChartAdapter().SeriesOf(id)->Color(), colour);
        EXPECT_EQ(std::count(colours.begin(), colours.end(), colour), 0);
        colours.push_back(colour);
    }
    chart.dxAthletes->setCurrentItem(chart.dxAthletes->RowOf(9));
    const QImage page = PrintedPage(chart.prPrintByIndividual, session.folder.filePath("nine.pdf"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
    ExpectAcrossThePlot(PixelsOf(page, ToQColor(colours[2])));
}

// A window opens at its design size where the screen has the room for it
// and its frame, and at the screen's room otherwise; either way the framed
// window lies on the screen.
TEST(WindowPlacementTest, AWindowTakesItsDesignSizeOrTheRoomTheScreenHas)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize small(area.width() / 2, area.height() / 2);
    struct Case {
        const char* name;
        QSize design;
        bool whole;   // the window gets its design size
    };
    const Case cases[] = {
        {"half the screen", small, true},
        {"taller than the screen", QSize(small.width(), area.height() + 100), false},
        {"wider than the screen", QSize(area.width() + 100, small.height()), false},
        {"as large as the screen", area.size(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        PlaceOnScreen(window, c.design);
        window.show();
        EXPECT_EQ(window.size() == c.design, c.whole);
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        EXPECT_NE(window.frameGeometry(), window.geometry());   // the platform's frame is known and allowed for
        EXPECT_GT(window.width(), small.width() - 1);
        EXPECT_GT(window.height(), small.height() - 1);
    }
}

TEST(SessionChartTest, OpeningASessionWritesNothingToTheErrorLog)
{
    Session session;
    session.Add(1, "Anna", {100, 110}, 1, {LapWithHr(1, 1, 1, 100, "x")});
    session.Add(2, "Ben", {120, 130});
    const QString log = session.folder.filePath("errors.txt");
    Vaskel::SetErrorLogFile(log.toStdString());
    {
        TfrmChart chart(session.Models());
        EXPECT_EQ(chart.dxLapList->topLevelItemCount(), 2);   // Anna's lap and the empty row after it
    }
    Vaskel::SetErrorLogFile("");
    QFile file(log);
    const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    EXPECT_FALSE(written.contains("VERIFY")) << written.toStdString();
}

TEST(SessionChartTest, EachTextIsWholeAtTwoFontSizes)
{
    Session session;
    session.Add(4, "Anna", {100, 110, -1, 130}, 2, {LapWithHr(4, 4, 1, 110, "Up")});
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmChart chart(session.Models());
        chart.show();
        EXPECT_EQ(Vaskel::Testing::FormFaults(chart), std::vector<std::string>{}) << scale;
    }
}

} // namespace
