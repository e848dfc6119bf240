/*
 * Stores the session list as one field of a storage file and offers it as a value model. The
 * file's life is that of the SessionFileImp.
 */
#include "Data/SessionFile.h"

#include "Common/BoundModels/FieldValueModel.h"
#include "Common/Storage/LogField.h"

namespace Vaskel::Training {

std::vector<int> SessionData::Logs() const
{
    std::vector<int> ids;
    for (std::int32_t id : LogIds) {
        // Entries after a 0 are ignored: 5, 7, 0, 9 gives 5 and 7.
        if (id == 0)
            break;
        ids.push_back(id);
    }
    return ids;
}

class SessionFileImp : public Storage::LogBase {
public:
    explicit SessionFileImp(const std::string& path) : LogBase(path) {}

    // Declared before ListModel, which keeps working on it and is destroyed first.
    Storage::TVectorField<SessionData> List{*this, "SESSIONDATALIST"};
    ModelToolkit::TVectorFieldValueModel<SessionData> ListModel{&List};
};

SessionFile::SessionFile(const std::string& path) : m_imp(std::make_unique<SessionFileImp>(path)) {}

// The field flushes a changed list and the base saves the file.
SessionFile::~SessionFile() = default;

ModelToolkit::IValueModel<std::vector<SessionData>>& SessionFile::SessionDataList()
{
    return m_imp->ListModel;
}

} // namespace Vaskel::Training
