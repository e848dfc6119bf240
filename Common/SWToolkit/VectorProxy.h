#pragma once
// TVectorProxy: a vector built from a fixed list of elements given to the
// constructor, in argument order (a wizard's five page captions, a facade's
// five id and text pairs).
#include "Common/OS/NullType.h"

#include <utility>
#include <vector>

namespace Vaskel::SwToolkit {

template <class T, class N = NullType>
class TVectorProxy {
public:
    template <class... Elements>
    explicit TVectorProxy(Elements... elements)
    {
        m_vector.reserve(sizeof...(elements));
        (m_vector.push_back(T(std::move(elements))), ...);
    }

    const std::vector<T>& Vector() const { return m_vector; }
    operator const std::vector<T>&() const { return m_vector; }

private:
    std::vector<T> m_vector;
};

} // namespace Vaskel::SwToolkit
