#pragma once
// SessionFile: Session.dat in the program's folder, the list of imported
// team sessions as one "@BYTEVECTOR" entry "SESSIONDATALIST" of 944-byte
// records, oldest first. The file is read when the object is made (a
// missing file is an empty list) and written when it is destroyed, only if
// the list was set; an unchanged file is not touched. An entry whose size
// is not a whole number of records reads as an empty list.
//
// One thread at a time; not copyable. The session manager is its only user.
#include "Common/SWToolkit/ValueModel.h"
#include "Data/SessionData.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {

class SessionFileImp;

class SessionFile {
public:
    explicit SessionFile(const std::string& path);
    ~SessionFile();
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;

    // GetValue: a copy of the list; SetValue: replaces it (written when the
    // file object is destroyed) and notifies the model's observers.
    ModelToolkit::IValueModel<std::vector<SessionData>>& SessionDataList();

private:
    std::unique_ptr<SessionFileImp> m_imp;
};

} // namespace Vaskel::Training
