/*
 * Answers GetText from a kept copy of the column's text once there is one, and asks the table only
 * until then. A read that finds the row, or a write that the acceptor lets through, fills m_cached
 * and sets m_isCached.
 */
#include "Common/Db/ADOTableFieldTextModel.h"

#include "Common/Db/DataSetGuards.h"

#include <exception>

namespace Vaskel::ModelToolkit {

TADOTableFieldTextModel::TADOTableFieldTextModel(std::unique_ptr<BuilderToolkit::ADOTableLocation> location,
                                                 Acceptor* acceptor)
    : TTextModelAbs(acceptor), m_location(std::move(location))
{
}

std::size_t TADOTableFieldTextModel::GetText(char* buffer, std::size_t size) const
{
    if (m_isCached)
        return CopyText(m_cached, buffer, size);
    std::string text;
    bool read = BuilderToolkit::ReadAtLocation(*m_location, [&](const Db::TField& field) { text = field.AsString(); });
    std::size_t copied = CopyText(text, buffer, size);
    // A row that was not found, or a call without a buffer, leaves the cache unset, so the next
    // call asks the table again.
    if (read && buffer && size > 0) {
        m_cached.assign(buffer, copied);
        m_isCached = true;
    }
    return copied;
}

void TADOTableFieldTextModel::SetText(const char* text)
{
    if (!Accepts(text))
        return;
    std::string value = text ? text : "";
    Db::TADOTable& table = *m_location->Table;
    try {
        // Declared before the filter switch and so destroyed after it: the switch ends while the
        // controls are still disabled.
        Db::TDisabledControls disabled(table);
        Db::TFilterSwitch unfiltered(table);
        BuilderToolkit::WriteAtLocation(*m_location, value);
    } catch (const std::exception&) {
        // A name that cannot be stored leaves the row as it was; the view
        // shows the kept text until the models are bound again.
    }
    m_cached = value;
    m_isCached = true;
    Publish();
}

} // namespace Vaskel::ModelToolkit
