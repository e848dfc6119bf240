/*
 * Sends one document's pages to a printer, a preview window or a PDF file, with the same draw
 * function behind all three. Print and Show prepare a high-resolution QPrinter through SetUp
 * before a dialog or hook sees it, while WritePdf applies the layout and title to a QPdfWriter
 * itself. The two hooks are process-wide state shared by every PrintPreview, and an empty hook
 * means the real dialog runs.
 */
#include "Common/Ui/Print/PrintPreview.h"

#include "Common/Ui/QtText.h"

#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

namespace Vaskel::Ui {

namespace {

// The function-local static is built on first use, so a hook can be set at any point of program
// start.
PrintPreview::PrinterHook& PrinterHookSlot()
{
    static PrintPreview::PrinterHook hook;
    return hook;
}

PrintPreview::PreviewHook& PreviewHookSlot()
{
    static PrintPreview::PreviewHook hook;
    return hook;
}

} // namespace

PrintPreview::PrintPreview(PrintDocument document) : m_document(std::move(document)) {}

PrintPreview::PrinterHook PrintPreview::SetPrinterHook(PrinterHook hook)
{
    return std::exchange(PrinterHookSlot(), std::move(hook));
}

PrintPreview::PreviewHook PrintPreview::SetPreviewHook(PreviewHook hook)
{
    return std::exchange(PreviewHookSlot(), std::move(hook));
}

// The document's own setUp runs last, so it can override the layout and name set here.
void PrintPreview::SetUp(QPrinter& printer) const
{
    printer.setPageLayout(m_document.layout);
    printer.setDocName(m_document.title);
    if (m_document.setUp)
        m_document.setUp(printer);
}

bool PrintPreview::Print(QWidget* parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer);
    bool accepted = false;
    if (PrinterHookSlot()) {
        accepted = PrinterHookSlot()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // A cancelled dialog short-circuits, so draw is not called. Unlike setUp, draw is called
    // without a check and must be set.
    return accepted && m_document.draw(printer);
}

void PrintPreview::Show(QWidget* parent, bool toPdf) const
{
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer);
    // Comes after SetUp so that the PDF format stands whatever the document's setUp chose.
    if (toPdf)
        printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintPreviewDialog dialog(&printer, parent);
    if (!m_document.caption.isEmpty())
        dialog.setWindowTitle(m_document.caption);
    // The preview asks for the pages whenever it needs them again (zoom,
    // page setup); a print from it draws them once more on the printer.
    const auto draw = m_document.draw;
    // The lambda holds its own copy of draw, and the dialog as context ends the connection with
    // it. The result of draw is dropped here.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [draw](QPrinter* target) { draw(*target); });
    if (PreviewHookSlot())
        PreviewHookSlot()(dialog, printer);
    else
        dialog.exec();
}

bool PrintPreview::WritePdf(const std::string& fileName, std::string* reason) const
{
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr)
            *reason = FromQString(why);
        return false;
    };
    QFile file(ToQString(fileName));
    // Opening truncates an existing file, so its old contents are gone even when drawing fails
    // later.
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    bool drawn = false;
    {
        // The inner block destroys the writer before the flush, so it can write nothing after the
        // check.
        QPdfWriter writer(&file);
        writer.setPageLayout(m_document.layout);
        writer.setResolution(m_document.pdfResolution);
        writer.setTitle(m_document.title);
        drawn = m_document.draw(writer);
    }
    // A full disk shows only now, when the last bytes go out.
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    // Read before close(), which can reset the file's error text.
    const QString error = file.errorString();
    file.close();
    if (drawn && flushed)
        return true;
    file.remove();
    return fail(drawn ? error : QObject::tr("The pages could not be drawn."));
}

std::string PrintPreview::AskPdfFileName(QWidget* parent, const QString& caption)
{
    return FromQString(QFileDialog::getSaveFileName(parent, caption, QString(), QObject::tr("PDF files (*.pdf)")));
}

std::string PrintPreview::WithPdfEnding(const std::string& fileName)
{
    const std::string ending = ".pdf";
    // The length check keeps the subtraction from wrapping: "pdf" has 3 characters, and 3 - 4
    // would be a huge unsigned offset. An empty name becomes ".pdf", so a cancelled AskPdfFileName
    // must be recognised before this call.
    if (fileName.size() >= ending.size()) {
        const std::string last = fileName.substr(fileName.size() - ending.size());
        if (QString::fromStdString(last).compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) == 0)
            return fileName;
    }
    return fileName + ending;
}

} // namespace Vaskel::Ui
