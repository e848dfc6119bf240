#pragma once
// TfrmMultiLogReport: the one-page landscape report about several logs
// grouped by athlete: session information (session layout only), averages,
// the zone pie and the main chart with one row per log (stacked zone bars,
// training effect, average and maximum heart rate, and the date in the logs
// layout). The numbers come from TSessionReportModel; this form holds the
// chart `chartMain` (QCustomPlot, never shown) and draws the page.
//
// Made for one command without owner: set userHrData, CreateReport once,
// then PrintForm, Preview or ExportPdf, then destroy. Main thread only.
#include "Common/Ui/Print/PrintPreview.h"
#include "Formats/SessionReportModel.h"

#include <QWidget>

#include <string>

class QCustomPlot;
class QPagedPaintDevice;

namespace Vaskel::Reports {

class TfrmMultiLogReport : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMultiLogReport(QWidget* owner = nullptr);
    ~TfrmMultiLogReport() override;

    // Must be set before CreateReport; not owned.
    IGetUserHrData* userHrData = nullptr;

    // Entry i of the athlete lists names the athlete of log i.
    void CreateReport(const std::vector<int>& logIds, const std::vector<int>& athleteIds,
                      const std::vector<std::string>& athleteNames);
    // The print preview window, modal.
    void Preview();
    // Asks for a printer and prints the page (false: cancelled or failed).
    bool PrintForm();
    bool ExportPdf(const std::string& fileName);
    // Draws the page (and a page naming the logs the chart cannot show,
    // when they do not fit under it).
    bool Render(QPagedPaintDevice& device);

    // The page as a document of the shared print preview: A4 across.
    Ui::PrintDocument Document();

    TSessionReportModel& Model() { return m_model; }
    QCustomPlot* chartMain;

private:
    void FillMainChart();
    void DrawPie(class TReportCanvas& canvas, const QRectF& box) const;

    TSessionReportModel m_model;
};

} // namespace Vaskel::Reports
