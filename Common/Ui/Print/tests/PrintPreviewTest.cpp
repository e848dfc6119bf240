/*
 * Checks the print, preview and PDF paths without a user or a real printer. A TwoPages object
 * draws the pages and records what it was handed, Document wraps it in a PrintDocument, and each
 * test compares those records with the file or dialog that results. PDF contents are read back
 * through external command-line tools. Tests that set a hook put the previous one back, because
 * hooks outlive the test that sets them.
 */
#include "Common/Ui/Print/PrintPreview.h"

#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Ui {
namespace {

// What poppler's tools read from a PDF file: a reader's view of it.
std::string PdfTool(const char* tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(tool), arguments);
    // A tool that cannot start and one that runs longer than 30 seconds both fail here. The
    // expectation does not stop the test, so the caller then searches whatever output there is.
    EXPECT_TRUE(process.waitForFinished(30000)) << tool << " (poppler-utils) missing: run scripts/install-deps";
    return process.readAllStandardOutput().toStdString();
}

// Two pages, each naming itself; counts its calls and the devices' resolutions.
struct TwoPages {
    int calls = 0;
    int resolution = 0;
    QString docName;
    bool Draw(QPagedPaintDevice& device)
    {
        ++calls;
        resolution = device.logicalDpiX();
        // Only a QPrinter yields a document name here; for a QPdfWriter the cast gives null and
        // docName keeps its value.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            docName = printer->docName();
        QPainter painter;
        // A device that cannot be painted on counts as nothing drawn, which Print and WritePdf
        // pass on as false.
        if (!painter.begin(&device))
            return false;
        painter.drawText(QPointF(100, 100), QStringLiteral("First page"));
        device.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Second page"));
        return painter.end();
    }
};

// The draw function keeps a reference to the pages, so they must outlive the document and every
// copy of it. Title and caption differ so that a test can tell which of them arrived.
PrintDocument Document(TwoPages& pages)
{
    PrintDocument document;
    document.title = QStringLiteral("Tuesday intervals");
    document.caption = QStringLiteral("Print Session");
    document.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter);
    // Differs from the default of 150, so finding 96 on the device proves that the document's
    // value was used.
    document.pdfResolution = 96;
    document.draw = [&pages](QPagedPaintDevice& device) { return pages.Draw(device); };
    return document;
}

// A missing or unreadable file gives false, the same as one with other contents.
bool StartsAsPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == QByteArray("%PDF-");
}

// GoogleTest builds a new fixture for each test, so the counts start at 0 and the folder is empty.
// The folder is deleted with the fixture.
class PrintPreviewTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    TwoPages pages;
};

TEST_F(PrintPreviewTest, APdfFileHoldsThePagesOnTheDocumentsPaperUnderItsTitle)
{
    const QString pdf = Path("print.pdf");
    // The marker shows that a successful write leaves the caller's reason alone.
    std::string reason = "untouched";
    ASSERT_TRUE(PrintPreview(Document(pages)).WritePdf(pdf.toStdString(), &reason));
    EXPECT_EQ(reason, "untouched");
    EXPECT_EQ(pages.resolution, 96);
    EXPECT_TRUE(StartsAsPdf(pdf));
    // The tool pads its labels into a column, so the runs of spaces in the expected lines are part
    // of the match. The width comes from 297 / 25.4 * 72 = 841.9, rounded to 842.
    const std::string info = PdfTool("pdfinfo", {pdf});
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Tuesday intervals"), std::string::npos) << info;
    // A4 across: 297 x 210 mm, 842 x 595 points (whole points in the file).
    EXPECT_NE(info.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << info;
    // The "-" sends the text to standard output, which is what PdfTool returns.
    const std::string text = PdfTool("pdftotext", {pdf, QStringLiteral("-")});
    EXPECT_NE(text.find("First page"), std::string::npos);
    EXPECT_NE(text.find("Second page"), std::string::npos);
}

TEST_F(PrintPreviewTest, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    // A folder already holding the name makes opening it as a file fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    struct Case {
        const char* name;
        QString path;
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", Path("missing/print.pdf"), "No such file or directory"},
        {"a folder's name", Path("taken"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(PrintPreview(Document(pages)).WritePdf(c.path.toStdString(), &reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // Both cases fail at opening, before WritePdf reaches the draw function.
    EXPECT_EQ(pages.calls, 0);

    // Pages that cannot be drawn leave no empty file under the name.
    PrintDocument nothing = Document(pages);
    // Only the drawing is replaced. The file does open and is created, so its absence below shows
    // that WritePdf removed it again.
    nothing.draw = [](QPagedPaintDevice&) { return false; };
    std::string reason;
    EXPECT_FALSE(PrintPreview(nothing).WritePdf(Path("empty.pdf").toStdString(), &reason));
    EXPECT_EQ(reason, "The pages could not be drawn.");
    EXPECT_FALSE(QFile::exists(Path("empty.pdf")));
}

TEST_F(PrintPreviewTest, PrintDrawsOnTheChosenPrinterAndNothingWhenCancelled)
{
    PrintDocument document = Document(pages);
    int setUps = 0;
    document.setUp = [&setUps](QPrinter& printer) {
        ++setUps;
        printer.setCopyCount(1);
    };
    const PrintPreview print(document);

    // The hook found here is kept for the end of the test; the hook returned by the second
    // SetPrinterHook call is this cancelling one and is dropped.
    const auto previous = PrintPreview::SetPrinterHook([](QPrinter&) { return false; });
    EXPECT_FALSE(print.Print(nullptr));
    EXPECT_EQ(pages.calls, 0);

    const QString pdf = Path("printed.pdf");
    // Starts as the opposite of the document's layout, so Landscape at the end proves both that
    // the hook ran and that SetUp came before it.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    PrintPreview::SetPrinterHook([&](QPrinter& printer) {
        orientation = printer.pageLayout().orientation();
        // Turning the printer into a PDF writer lets the accepted print run on a machine without a
        // printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(print.Print(nullptr));
    PrintPreview::SetPrinterHook(previous);
    // SetUp runs before the question is asked, so the cancelled print counts too: two set-ups but
    // one drawing.
    EXPECT_EQ(setUps, 2);
    EXPECT_EQ(pages.calls, 1);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_EQ(pages.docName, QStringLiteral("Tuesday intervals"));
    EXPECT_TRUE(StartsAsPdf(pdf));
}

TEST_F(PrintPreviewTest, ThePreviewShowsThePagesAndWithoutAPrinterPrintsToPdf)
{
    struct Seen {
        QString caption;
        // Stays -1 when the hook does not get as far as the preview widget.
        int pageCount = -1;
        QPrinter::OutputFormat format = QPrinter::NativeFormat;
    };
    const auto show = [this](bool toPdf) {
        Seen seen;
        const auto previous = PrintPreview::SetPreviewHook([&](QPrintPreviewDialog& dialog, QPrinter& printer) {
            seen.caption = dialog.windowTitle();
            seen.format = printer.outputFormat();
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            // ASSERT_NE returns from the hook's lambda only; Show and the rest of the test go on.
            ASSERT_NE(preview, nullptr);
            // Makes the dialog emit paintRequested now, so the pages are drawn and can be counted
            // although the window is not shown.
            preview->updatePreview();
            seen.pageCount = preview->pageCount();
        });
        PrintPreview(Document(pages)).Show(nullptr, toPdf);
        PrintPreview::SetPreviewHook(previous);
        return seen;
    };
    const Seen shown = show(false);
    EXPECT_EQ(shown.caption, QStringLiteral("Print Session"));
    EXPECT_EQ(shown.pageCount, 2);
    EXPECT_EQ(pages.docName, QStringLiteral("Tuesday intervals"));
    EXPECT_EQ(show(true).format, QPrinter::PdfFormat);
}

TEST(PrintPreviewNames, APdfFileNameEndsInPdf)
{
    // The upper-case ending matches and keeps its case, another ending is kept in front of the new
    // one, and "pdf" is shorter than the ending and has no dot.
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/Tuesday", "/tmp/Tuesday.pdf"},
        {"/tmp/Tuesday.pdf", "/tmp/Tuesday.pdf"},
        {"/tmp/Tuesday.PDF", "/tmp/Tuesday.PDF"},
        {"/tmp/Tuesday.txt", "/tmp/Tuesday.txt.pdf"},
        {"pdf", "pdf.pdf"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(PrintPreview::WithPdfEnding(given), expected) << given;
}

} // namespace
} // namespace Vaskel::Ui
