#include "Analysis/Engine/realTransform.h"

#include "Analysis/Engine/fftwLibrary.h"

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

// Plans by length, made once and destroyed at exit, before the library
// (opened first, by the cache's constructor).
class planCache {
public:
    planCache(const planCache&) = delete;
    planCache& operator=(const planCache&) = delete;

    // Throws std::runtime_error when FFTW cannot be loaded.
    static planCache& instance()
    {
        static planCache cache;
        return cache;
    }

    const fftwLibrary& library() const { return m_fftw; }

    fftw_plan planFor(int n)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_plans.find(n);
        if (found != m_plans.end())
            return found->second;
        // The planner needs arrays of the alignment later executions use;
        // FFTW_ESTIMATE leaves their contents alone.
        double* in = m_fftw.fftw_alloc_real(static_cast<std::size_t>(n));
        fftw_complex* out = m_fftw.fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
        fftw_plan plan = m_fftw.fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
        m_fftw.fftw_free(out);
        m_fftw.fftw_free(in);
        if (!plan)
            throw std::runtime_error("FFTW could not plan a transform of this length");
        m_plans.emplace(n, plan);
        return plan;
    }

private:
    planCache() : m_fftw(fftwLibrary::Instance()) {}
    ~planCache()
    {
        for (auto& entry : m_plans)
            m_fftw.fftw_destroy_plan(entry.second);
    }

    const fftwLibrary& m_fftw;
    std::mutex m_lock;
    std::map<int, fftw_plan> m_plans;
};

} // namespace

realTransform::realTransform(int n) : m_length(n)
{
    if (n < 1)
        throw std::invalid_argument("realTransform: length must be positive");
    planCache& plans = planCache::instance();
    m_fftw = &plans.library();
    m_plan = plans.planFor(n);
    m_input = m_fftw->fftw_alloc_real(static_cast<std::size_t>(n));
    m_output = reinterpret_cast<double*>(m_fftw->fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1)));
}

realTransform::~realTransform()
{
    m_fftw->fftw_free(m_output);
    m_fftw->fftw_free(m_input);
}

void realTransform::forward(double* data)
{
    const int n = m_length;
    std::memcpy(m_input, data, sizeof(double) * static_cast<std::size_t>(n));
    m_fftw->fftw_execute_dft_r2c(static_cast<fftw_plan>(m_plan), m_input, reinterpret_cast<fftw_complex*>(m_output));

    // FFTW gives harmonics 0 ... n/2 as (re, im) pairs; the packed order
    // drops the zero imaginary parts of harmonic 0 and, for even n, n/2.
    data[0] = m_output[0];
    for (int k = 1; 2 * k < n; ++k) {
        data[2 * k - 1] = m_output[2 * k];
        data[2 * k] = m_output[2 * k + 1];
    }
    if (n % 2 == 0 && n > 1)
        data[n - 1] = m_output[n];
}
