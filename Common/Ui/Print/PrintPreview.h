#pragma once
// The ways a program's printed pages leave it: the print dialog and then the
// chosen printer (Print), the modal print preview window from which the user
// prints (Show), and a PDF file (WritePdf). The document draws its pages on
// whichever device it is handed; every device already carries the
// document's page layout.
//
// A file that cannot be written is reported with the system's reason and
// leaves no half-written file behind. Tests answer the print dialog and the
// preview through hooks instead of a user.
//
// Main thread only. Copyable; the document's functions are called only
// while a call of this class runs.
#include <QPageLayout>
#include <QString>

#include <functional>
#include <string>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace Vaskel::Ui {

struct PrintDocument {
    // The printer's document name and the title of a PDF file.
    QString title;
    // The preview window's caption; empty: Qt's own.
    QString caption;
    QPageLayout layout;
    // Dots per inch of a PDF file.
    int pdfResolution = 150;
    // Further printer settings (copies, duplex); may be empty.
    std::function<void(QPrinter& printer)> setUp;
    // Draws every page; false when nothing could be drawn.
    std::function<bool(QPagedPaintDevice& device)> draw;
};

class PrintPreview {
public:
    explicit PrintPreview(PrintDocument document);

    // Asks for a printer, then prints; false: cancelled or nothing drawn.
    bool Print(QWidget* parent) const;
    // The modal preview window. With `toPdf` its print button writes a PDF
    // file that the user names (for a machine without a printer).
    void Show(QWidget* parent, bool toPdf = false) const;
    // Writes the pages into the file, replacing it. False when the file
    // could not be written or nothing was drawn; then `reason` (when given)
    // says why and no file is left at the name.
    bool WritePdf(const std::string& fileName, std::string* reason = nullptr) const;

    // The save dialog of "Save as PDF..." under the caption; empty when the
    // user cancelled.
    static std::string AskPdfFileName(QWidget* parent, const QString& caption);
    // The name with ".pdf" added unless it already ends so (in any case).
    static std::string WithPdfEnding(const std::string& fileName);

    // While set, Print calls the hook instead of the print dialog (false:
    // cancelled), and Show hands the hook the preview window, set up and not
    // yet shown, instead of showing it. Each returns the hook it replaces.
    using PrinterHook = std::function<bool(QPrinter& printer)>;
    static PrinterHook SetPrinterHook(PrinterHook hook);
    using PreviewHook = std::function<void(QPrintPreviewDialog& dialog, QPrinter& printer)>;
    static PreviewHook SetPreviewHook(PreviewHook hook);

private:
    void SetUp(QPrinter& printer) const;

    PrintDocument m_document;
};

} // namespace Vaskel::Ui
