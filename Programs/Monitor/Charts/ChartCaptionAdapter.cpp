/*
 * Turns a session's file path into a short caption and hands it to a setter, once on construction
 * and again whenever the name model notifies.
 */
#include "Programs/Monitor/Charts/ChartCaptionAdapter.h"

#include "Common/Ui/QtText.h"

#include <filesystem>
#include <vector>

namespace Vaskel::Monitor {

QString SessionTitle(const std::string& path)
{
    // Paths written on Windows keep their backslashes.
    std::string name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // The last extension goes and earlier dots stay: "run.5.dat" gives "run.5".
    return Ui::ToQString(std::filesystem::path(name).stem().string());
}

TChartCaptionAdapter::TChartCaptionAdapter(ModelToolkit::ITextModel& name, Setter setCaption)
    : m_name(name), m_setCaption(std::move(setCaption))
{
    Show();
    m_name.Subscribe(this);
}

TChartCaptionAdapter::~TChartCaptionAdapter() { m_name.Unsubscribe(this); }

void TChartCaptionAdapter::Show()
{
    // Zero-filled, so a buffer left unwritten reads as an empty name.
    std::vector<char> text(1024);
    m_name.GetText(text.data(), text.size());
    m_setCaption(SessionTitle(text.data()));
}

} // namespace Vaskel::Monitor
