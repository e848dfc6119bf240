/*
 * Builds a rectangle from four draggable lines and two silver bands, plus two marker lines on the
 * horizontal axis, and keeps them in step. The lines themselves hold the values: GetValues reads
 * them and BandsFollow lays the bands between them. Dragging a bound ends in OnBoundsDragged and
 * dragging a marker in OnMarkerDragged, which report to the caller's functions when those are set.
 * Showing the markers hides the rectangle.
 */
#include "Programs/Trevalo/Graphs/TArea.h"

#include <algorithm>

namespace Vaskel {

namespace {

// clSilver.
const QColor kSilver(192, 192, 192);

} // namespace

TArea::TZone::TZone(const std::string& name, ChartComponent* chart, TArea* area) : name(name), chart(chart), area(area)
{
    QCPAxis* vertical = area->GetVerticalAxis();
    QCPAxis* horizontal = area->GetHorizontalAxis();
    // The six lines differ only in axis and layer: those on the value axis are drawn in front,
    // those on the horizontal axis behind.
    const auto line = [&](QCPAxis* axis, bool behind) {
        auto* tool = new TColorLineTool(chart, axis);
        tool->SetPenWidth(2);
        tool->SetDrawBehind(behind);
        chart->RegisterTool(tool);
        return tool;
    };
    yLine1 = line(vertical, false);
    yLine2 = line(vertical, false);
    xLine1 = line(horizontal, true);
    xLine2 = line(horizontal, true);
    for (TColorLineTool* bound : {yLine1, yLine2, xLine1, xLine2}) {
        // Moving and letting go take the same path, so the caller's function also hears of values
        // while the drag is still going on.
        bound->OnDragLine = [this](TColorLineTool*) { OnBoundsDragged(); };
        bound->OnEndDragLine = [this](TColorLineTool*) { OnBoundsDragged(); };
    }
    xBand = new TColorBandTool(chart, horizontal);
    yBand = new TColorBandTool(chart, vertical);
    for (TColorBandTool* band : {xBand, yBand}) {
        band->SetColor(kSilver);
        band->SetTransparency(70);
        band->SetActive(true);
    }
    marker1 = line(horizontal, true);
    marker2 = line(horizontal, true);
    for (TColorLineTool* marker : {marker1, marker2}) {
        marker->OnDragLine = [this](TColorLineTool*) { OnMarkerDragged(); };
        marker->OnEndDragLine = [this](TColorLineTool*) { OnMarkerDragged(); };
        // Markers wait for ShowMarkers(true).
        marker->SetActive(false);
    }
}

TArea::TZone::~TZone()
{
    // The tools stay on the chart: they must not call back.
    for (TColorLineTool* tool : {yLine1, yLine2, xLine1, xLine2, marker1, marker2}) {
        tool->OnDragLine = nullptr;
        tool->OnEndDragLine = nullptr;
    }
}

void TArea::TZone::SetBounds(double x1, double x2, double y1, double y2)
{
    xLine1->SetValue(x1);
    xLine2->SetValue(x2);
    yLine1->SetValue(y1);
    yLine2->SetValue(y2);
    // Bounds set by code only move the bands; the values function hears of drags alone. SetMarkers
    // differs in that it does report.
    BandsFollow();
}

void TArea::TZone::GetValues(ZoneValues& values) const
{
    // Lines may be dragged past each other, so the order is settled at each read: lines at 8 and 3
    // give xMin 3 and xMax 8.
    values.xMin = std::min(xLine1->Value(), xLine2->Value());
    values.xMax = std::max(xLine1->Value(), xLine2->Value());
    values.yMin = std::min(yLine1->Value(), yLine2->Value());
    values.yMax = std::max(yLine1->Value(), yLine2->Value());
}

void TArea::TZone::BandsFollow()
{
    ZoneValues values;
    GetValues(values);
    yBand->SetStartValue(values.yMin);
    yBand->SetEndValue(values.yMax);
    xBand->SetStartValue(values.xMin);
    xBand->SetEndValue(values.xMax);
}

void TArea::TZone::OnBoundsDragged()
{
    BandsFollow();
    if (valuesFunction != nullptr) {
        ZoneValues values;
        GetValues(values);
        valuesFunction->Call(values);
    }
}

void TArea::TZone::SetMarkers(double first, double second)
{
    marker1->SetValue(first);
    marker2->SetValue(second);
    OnMarkerDragged();
}

void TArea::TZone::OnMarkerDragged()
{
    if (markerFunction == nullptr)
        return;
    // The function receives pixels, not axis values, so the numbers hold only for the range and
    // size the axis has at this moment. The area must still exist here.
    QCPAxis* axis = area->GetHorizontalAxis();
    markerFunction->Call(axis->coordToPixel(marker1->Value()), axis->coordToPixel(marker2->Value()));
}

double TArea::TZone::GetFirstMarker() const
{
    return marker1->Value();
}

double TArea::TZone::GetSecondMarker() const
{
    return marker2->Value();
}

void TArea::TZone::SetRectangleActive(bool active)
{
    for (TColorLineTool* bound : {xLine1, yLine1, xLine2, yLine2})
        bound->SetActive(active);
    xBand->SetActive(active);
    yBand->SetActive(active);
}

void TArea::TZone::SetVisible(bool value)
{
    // This is the zone's own wish. It is kept so that SetAreaVisible and ShowMarkers leave a
    // hidden zone hidden.
    visible = value;
    SetRectangleActive(value);
}

void TArea::TZone::SetAreaVisible(bool value)
{
    if (!visible)
        return;
    // An area that is shown or hidden drops the markers, so a zone comes back as its rectangle.
    ShowMarkers(false);
    SetRectangleActive(value);
}

void TArea::TZone::ShowMarkers(bool show)
{
    if (!visible)
        return;
    marker1->SetActive(show);
    marker2->SetActive(show);
    // Hiding the markers does not bring the rectangle back; that takes SetVisible or
    // SetAreaVisible.
    if (show)
        SetRectangleActive(false);
}

bool TArea::TZone::IsActive() const
{
    // One line speaks for the whole rectangle, as SetRectangleActive switches lines and bands
    // together; it is inactive while the markers show.
    return xLine1->Active();
}

} // namespace Vaskel
