#pragma once
// Long logs sampled every second, as the record tests and benches write and
// read them: heart rate alone, or every value of a sample, the values
// varying from sample to sample and held exactly by the record writer's
// decimals (energy 2, speed and effort 3, distance 0).
#include "Common/SWToolkit/TDateTime.h"
#include "Common/Storage/TrainingLogFields.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Vaskel::TestSupport {

// EveryWide: every value as long as its text gets in a real log (altitude
// below -999 m, a distance of seven digits, two and three decimals all
// written), so that a record of it is as large as a log of its length makes.
enum class LongLogChannels { HeartRate, Every, EveryWide };

inline void FillLongLog(Training::TrainingLogFields& f, std::size_t count, LongLogChannels channels)
{
    f.LogType.Set() = 3;
    f.StoreInterval.Set() = 1;
    f.StartTime.Set() = SwToolkit::EncodeDate(2009, 6, 1) + SwToolkit::EncodeTime(6, 0, 0, 0);
    std::vector<int> hr(count);
    for (std::size_t i = 0; i < count; ++i)
        hr[i] = 50 + static_cast<int>(i % 151);
    if (channels == LongLogChannels::HeartRate) {
        f.HrSamples.Set() = std::move(hr);
        return;
    }
    std::vector<int> alt(count), vent(count), cad(count), temp(count), vo2(count), fom(count);
    std::vector<double> nrg(count), ds(count), hs(count), ef(count);
    for (std::size_t i = 0; i < count && channels == LongLogChannels::EveryWide; ++i) {
        const int n = static_cast<int>(i);
        hr[i] = 100 + n % 101;
        alt[i] = -(1000 + n % 8000);
        vent[i] = 100 + n % 81;
        cad[i] = 100 + n % 27;
        temp[i] = -(10 + n % 30);
        vo2[i] = 100 + n % 71;
        fom[i] = 100 + n % 61;
        nrg[i] = (10001 + 10 * (n % 8999)) / 100.0;
        ds[i] = 1000000.0 + 3.0 * n;
        hs[i] = (10001 + 10 * (n % 999)) / 1000.0;
        ef[i] = (1001 + 10 * (n % 899)) / 1000.0;
    }
    for (std::size_t i = 0; i < count && channels == LongLogChannels::Every; ++i) {
        const int n = static_cast<int>(i);
        alt[i] = n % 3001 - 200;
        vent[i] = n % 181;
        cad[i] = n % 127;
        temp[i] = n % 45 - 10;
        vo2[i] = n % 71;
        fom[i] = n % 61;
        nrg[i] = (n % 2000) / 100.0;
        ds[i] = 3.0 * n;
        hs[i] = (n % 20000) / 1000.0;
        ef[i] = (n % 7000) / 1000.0;
    }
    f.HrSamples.Set() = std::move(hr);
    f.AltitudeSamples.Set() = std::move(alt);
    f.VentilationSamples.Set() = std::move(vent);
    f.CadenceSamples.Set() = std::move(cad);
    f.TempSamples.Set() = std::move(temp);
    f.Vo2Samples.Set() = std::move(vo2);
    f.RespirationSamples.Set() = std::move(fom);
    f.EnergySamples.Set() = std::move(nrg);
    f.DistanceSamples.Set() = std::move(ds);
    f.SpeedSamples.Set() = std::move(hs);
    f.EffortSamples.Set() = std::move(ef);
}

} // namespace Vaskel::TestSupport
