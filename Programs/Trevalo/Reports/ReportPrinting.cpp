/*
 * Prepares a printer or PDF writer and passes it to the caller's draw function, going through a Qt
 * dialog or, when one is installed, a hook. The two hooks are state shared by the whole program,
 * so a hook stays in force until it is exchanged again; the setters hand back the old one for
 * restoring.
 */
#include "Programs/Trevalo/Reports/ReportPrinting.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

namespace Vaskel::Reports {

namespace {

PrinterHook& PrinterHookSlot()
{
    static PrinterHook hook;
    return hook;
}

PreviewHook& PreviewHookSlot()
{
    static PreviewHook hook;
    return hook;
}

} // namespace

PrinterHook SetPrinterHook(PrinterHook hook)
{
    return std::exchange(PrinterHookSlot(), std::move(hook));
}

PreviewHook SetPreviewHook(PreviewHook hook)
{
    return std::exchange(PreviewHookSlot(), std::move(hook));
}

bool WritePdf(const std::string& fileName, const QPageLayout& layout, const std::string& title,
              const std::function<bool(QPagedPaintDevice& device)>& draw)
{
    QPdfWriter writer(QString::fromStdString(fileName));
    writer.setPageLayout(layout);
    writer.setResolution(150);
    writer.setTitle(QString::fromStdString(title));
    return draw(writer);
}

// Setup runs before the dialog or hook, so either sees the prepared printer and can still change
// it. A refusal returns false without calling draw.
bool RunPrint(QWidget* parent, SetUpPrinter setUp, const DrawReport& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    bool accepted = false;
    if (PrinterHookSlot()) {
        accepted = PrinterHookSlot()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    return accepted && draw(printer);
}

void RunPreview(QWidget* parent, SetUpPrinter setUp, const DrawReport& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    // draw is captured by reference, which is enough because the dialog is local to this call and
    // is gone before draw is.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&draw](QPrinter* target) { draw(*target); });
    if (PreviewHookSlot())
        PreviewHookSlot()(dialog);
    else
        dialog.exec();
}

} // namespace Vaskel::Reports
