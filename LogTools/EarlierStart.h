#pragma once
// EarlierStart: a stored log made to start earlier, as a merged log does
// when its other source began first. Everything on the log's time line keeps
// its moment: the start time moves back, every sample series that holds
// samples gets the samples of the added time in front (nothing covered,
// nothing measured: the first altitude and temperature repeated, zero
// otherwise), the laps end where they ended (the first lap takes the added
// time), and the duration grows by it. The beat series are left to the
// caller, which has them on the new time line already.
//
// `seconds` should be a whole number of sample intervals; a remainder moves
// no sample. The caller holds the log's lock; written with its next save.
namespace Vaskel::Training {

class TrainingLog;

void StartEarlier(TrainingLog& log, int seconds);

} // namespace Vaskel::Training
