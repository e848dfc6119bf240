#pragma once
// SEpocLevels: the four EPOC levels of the current training plan as
// process-wide models. The calendar's plan frames bind their controls once
// to these models; whoever makes a plan current rebinds them to that plan's
// row (ConfigureEpocLevels.h). Each level has a value model (the integer)
// and a text model (the same value as text, for labels and edit fields).
// Before the first binding the models have no source: they read 0 and the
// empty text and ignore writes.
//
// Levels are numbered 1 to 4; another number throws std::out_of_range.
// Main thread only; lives from its first use to the end of the program.
#include "Common/OS/Singleton.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"

#include <array>
#include <memory>

namespace Vaskel::Models::Athlete {

class SEpocLevels : public SwToolkit::TSingleton<SEpocLevels> {
public:
    static constexpr int Levels = 4;

    SEpocLevels() = default;
    SEpocLevels(const SEpocLevels&) = delete;
    SEpocLevels& operator=(const SEpocLevels&) = delete;

    ModelToolkit::TPluggableValueModel<int>& Value(int level) { return m_values.at(Index(level)); }
    ModelToolkit::TPluggableTextModel& Text(int level) { return m_texts.at(Index(level)); }

    // Rebinds one level: plugs `source` (owned, the previous source is
    // destroyed) into the level's value model, then a text model over that
    // value model into the level's text model. Observers of both hear of it.
    void Bind(int level, std::unique_ptr<ModelToolkit::IValueModel<int>> source);

private:
    static std::size_t Index(int level) { return static_cast<std::size_t>(level - 1); }

    // The text models are declared last so that they die first: their
    // sources observe the value models.
    std::array<ModelToolkit::TPluggableValueModel<int>, Levels> m_values;
    std::array<ModelToolkit::TPluggableTextModel, Levels> m_texts;
};

} // namespace Vaskel::Models::Athlete
