#pragma once
// Test helper: a model that counts its own destruction, so that tests can
// tell owned sources (destroyed by whoever plugged them) from borrowed ones.
#include <utility>

namespace Vaskel::Testing {

template <class Model>
class TCounted : public Model {
public:
    template <class... Arguments>
    explicit TCounted(int& destroyed, Arguments&&... arguments)
        : Model(std::forward<Arguments>(arguments)...), m_destroyed(&destroyed) {}
    ~TCounted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

} // namespace Vaskel::Testing
