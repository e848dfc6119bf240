#pragma once
// A text model over one text column of one table row (the location's key
// row). The first read locates the row, reads the column and keeps the text;
// later reads answer the kept text. A write that the model accepts locates the
// row with the table's filter switched off, edits, sets and posts the column,
// keeps the text and notifies; a rejected write notifies nobody. Errors of the
// dataset layer during a write are swallowed (the text is kept all the same).
//
// Owns its location; the table is not owned and must outlive the model.
// Main thread only.
#include "Common/Db/ADOTableLocation.h"
#include "Common/SWToolkit/TextModel.h"

#include <memory>
#include <string>

namespace Vaskel::ModelToolkit {

class TADOTableFieldTextModel : public TTextModelAbs {
public:
    explicit TADOTableFieldTextModel(std::unique_ptr<BuilderToolkit::ADOTableLocation> location,
                                     Acceptor* acceptor = nullptr);

    std::size_t GetText(char* buffer, std::size_t size) const override;
    void SetText(const char* text) override;

private:
    std::unique_ptr<BuilderToolkit::ADOTableLocation> m_location;
    mutable std::string m_cached;
    mutable bool m_isCached = false;
};

} // namespace Vaskel::ModelToolkit
