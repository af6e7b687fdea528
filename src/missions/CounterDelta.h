#pragma once
// How the counter-delta kinds turn a count the run controller keeps into progress. A snapshot of
// the count is taken at every look and progress gains what the count rose by since the last one,
// so each thing counted adds once, and progress never goes down. The run controller's counts do
// not all behave alike, and each family needs its own care:
//  - This run's pick-ups start from 0 at every run start and go on through a revive.
//  - This run's seconds, zone changes and throws also start from 0 again when a revive resumes
//    the run, and no RunStart comes with a revive (ReviveWatch).
//  - Runs ended, mugs flipped and revives are counted from start-up to quit (LifetimeWatch).
namespace game {

// What a count rose by since the snapshot; the snapshot moves up to the count. A count found
// below its snapshot has started again from 0 since it was last read, so all of it is new.
template <class T>
T TakeRise(T counter, T& snapshot) {
    const T rise = counter >= snapshot ? counter - snapshot : counter;
    snapshot = counter;
    return rise > T{} ? rise : T{};
}

// For the counts that start again from 0 at a revive. A revive is the one thing that raises the
// run controller's continuedTimes, just before the run resumes, so a revive count that moved
// since the last look means the snapshot still holds the counting from before the death: it goes
// back to 0, and what the count holds now is all new.
struct ReviveWatch {
    int continuesSeen = 0;

    void Start(int continuedTimes) { continuesSeen = continuedTimes; }
    // True at the first look after a revive.
    bool Resumed(int continuedTimes) {
        if (continuedTimes == continuesSeen) return false;
        continuesSeen = continuedTimes;
        return true;
    }
};

// For the counts kept from start-up to quit. Their snapshot carries over from one run to the
// next instead of starting at 0 at every run: the whole count would otherwise be added again at
// each run start. Carrying it also counts what rises after a run's last Update (the run's end, the
// hit that ended it) at the next look. A mission starts from where the count stands when it first
// sees it, so what happened before the mission existed is not its progress.
struct LifetimeWatch {
    bool watching = false;

    void Start(int counter, int& snapshot) {
        if (watching) return;
        watching = true;
        snapshot = counter;
    }
    int Rise(int counter, int& snapshot) {
        if (!watching) {
            Start(counter, snapshot);
            return 0;
        }
        return TakeRise(counter, snapshot);
    }
};

}  // namespace game
