#pragma once
// The source slot of the pluggable models: holds the plugged model, owned or
// borrowed, and keeps one observer subscribed to it. Plugging another source
// first destroys an owned source or unsubscribes from a borrowed one.
// Plugging the source that is already plugged keeps it (only the owned flag
// changes), so a source can never be destroyed while it stays plugged.
namespace Vaskel::ModelToolkit {

template <class Source, class Observer>
class TPluggedSource {
public:
    explicit TPluggedSource(Observer* observer) : m_observer(observer) {}
    ~TPluggedSource() { Release(); }
    TPluggedSource(const TPluggedSource&) = delete;
    TPluggedSource& operator=(const TPluggedSource&) = delete;

    // Null unplugs.
    void Plug(Source* source, bool owned)
    {
        if (source != m_source) {
            Release();
            m_source = source;
            if (m_source)
                m_source->Subscribe(m_observer);
        }
        m_owned = source && owned;
    }

    Source* Get() const { return m_source; }
    bool Owned() const { return m_owned; }

private:
    void Release()
    {
        if (!m_source)
            return;
        if (m_owned)
            delete m_source;   // its destructor drops our subscription
        else
            m_source->Unsubscribe(m_observer);
        m_source = nullptr;
        m_owned = false;
    }

    Observer* m_observer;        // not owned: the pluggable model itself
    Source* m_source = nullptr;  // owned when m_owned
    bool m_owned = false;
};

} // namespace Vaskel::ModelToolkit
