#pragma once
// LogDetailsEditAdapter: binds the log edit frame TFraLogEdit to staged
// copies of the shown log's models (LogFieldBindings, commit group 0) and
// shows the duration and average heart-rate rows only for a log entered by
// hand. Made by TfrmEditLog over its frame, after the log was bound for
// editing; lives as long as the frame. Main thread only; not copyable.
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/LogDetails/LogFieldBindings.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace Vaskel::Training {

class TFraLogEdit;

class LogDetailsEditAdapter {
public:
    explicit LogDetailsEditAdapter(TFraLogEdit* frame);
    ~LogDetailsEditAdapter();
    LogDetailsEditAdapter(const LogDetailsEditAdapter&) = delete;
    LogDetailsEditAdapter& operator=(const LogDetailsEditAdapter&) = delete;

    LogFieldBindings& Fields() { return m_fields; }
    // Stores the committed edits into the log, keeping its athlete; false
    // when the log could not be saved.
    bool CommitEdits() { return m_fields.Store(-1, std::string()); }
    // The shown log's id (0 when none is shown).
    static int GetLogId();

private:
    LogFieldBindings m_fields;
    std::vector<std::unique_ptr<BuilderToolkit::TVisibleAdapter<QLabel>>> m_manualLabels;
    std::vector<std::unique_ptr<BuilderToolkit::TVisibleAdapter<QLineEdit>>> m_manualFields;
};

} // namespace Vaskel::Training
