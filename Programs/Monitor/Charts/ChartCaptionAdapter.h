#pragma once
// TChartCaptionAdapter: a window caption or label that shows the session
// name (a file path) without its folder and extension, following the name
// model. Main thread only; not copyable.
#include "Common/SWToolkit/TextModel.h"

#include <QString>

#include <functional>

namespace Vaskel::Monitor {

// The session name of a path: no folder, no extension.
QString SessionTitle(const std::string& path);

class TChartCaptionAdapter : private ModelToolkit::ITextModel::Observer {
public:
    using Setter = std::function<void(const QString& caption)>;

    TChartCaptionAdapter(ModelToolkit::ITextModel& name, Setter setCaption);
    ~TChartCaptionAdapter();
    TChartCaptionAdapter(const TChartCaptionAdapter&) = delete;
    TChartCaptionAdapter& operator=(const TChartCaptionAdapter&) = delete;

private:
    void Notify(const ModelToolkit::ITextModel::Event&) override { Show(); }
    void Show();

    ModelToolkit::ITextModel& m_name;
    Setter m_setCaption;
};

} // namespace Vaskel::Monitor
