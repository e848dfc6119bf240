#pragma once
// The two ways a report reaches paper: RunPrint asks for a printer in the
// print dialog and draws the report on it; RunPreview shows the print
// preview window, which asks the report to draw whenever it needs the pages.
// Tests answer both through hooks instead of a user.
//
// Main thread only.
#include <functional>
#include <string>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace Vaskel::Reports {

using SetUpPrinter = void (*)(QPrinter& printer);
using DrawReport = std::function<bool(QPrinter& printer)>;

// Writes the report to a PDF file of the page layout (150 dots per inch);
// false when the file could not be drawn.
bool WritePdf(const std::string& fileName, const QPageLayout& layout, const std::string& title,
              const std::function<bool(QPagedPaintDevice& device)>& draw);

// False when the dialog was cancelled or nothing could be drawn.
bool RunPrint(QWidget* parent, SetUpPrinter setUp, const DrawReport& draw);
void RunPreview(QWidget* parent, SetUpPrinter setUp, const DrawReport& draw);

// While set, RunPrint calls the hook instead of the print dialog (false:
// cancelled); RunPreview calls its hook with the preview window instead of
// running it. Each returns the hook it replaces.
using PrinterHook = std::function<bool(QPrinter& printer)>;
PrinterHook SetPrinterHook(PrinterHook hook);
using PreviewHook = std::function<void(QPrintPreviewDialog& dialog)>;
PreviewHook SetPreviewHook(PreviewHook hook);

} // namespace Vaskel::Reports
