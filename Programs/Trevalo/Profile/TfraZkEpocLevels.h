#pragma once
// TfraZkEpocLevels: the legend of the five training-effect levels: for each
// level its number, the EPOC range that reaches it and a description. The
// four personal limits L1 < L2 < L3 < L4 divide peak EPOC into the ranges;
// each limit shows twice, as the upper end of level N (lblLevelN_1) and the
// lower end of level N + 1 (lblLevelN_2). Read-only: forms either call
// SetLevels or bind the value labels to models themselves.
// Main thread; owned by its Qt parent.
#include <QWidget>

#include <array>

class QLabel;

namespace Vaskel::Profile {

struct EpocLevelLimits {
    int Level1 = 0;
    int Level2 = 0;
    int Level3 = 0;
    int Level4 = 0;
};

class TfraZkEpocLevels : public QWidget {
    Q_OBJECT

public:
    explicit TfraZkEpocLevels(QWidget* owner = nullptr);

    // Writes each limit into both of its labels; the limits are not checked.
    void SetLevels(const EpocLevelLimits& levels);
    const EpocLevelLimits& Levels() const { return m_levels; }

    QLabel* lblUserEpocLevels;
    // Index 0 is level 1.
    std::array<QLabel*, 4> lblLevel_1 {};   // lblLevel1_1 .. lblLevel4_1
    std::array<QLabel*, 4> lblLevel_2 {};   // lblLevel1_2 .. lblLevel4_2
    std::array<QLabel*, 5> lblLevelDescription {};   // lblLevel1Description .. lblLevel5Description

private:
    EpocLevelLimits m_levels;
};

} // namespace Vaskel::Profile
