#pragma once
// Run modifiers: handed to the running game state for one run, with hooks at its start, on every
// frame and at its end. The plain one changes nothing; the others end the run at a distance, keep
// the donut at one life, or fix the track's seed for the week.
namespace game {

class GameState;

class Modifier {
public:
    virtual ~Modifier() = default;
    virtual void OnRunStart(GameState& state);
    virtual void OnRunTick(GameState& state);
    // False when the modifier has ended the run itself (no revive offer, no game-over screen).
    virtual bool OnRunEnd(GameState& state);
};

class LimitedLengthRun : public Modifier {
public:
    explicit LimitedLengthRun(float dist) : distance(dist) {}
    float distance;
    void OnRunTick(GameState& state) override;
    bool OnRunEnd(GameState& state) override;
};

class SingleLifeRun : public Modifier {
public:
    void OnRunTick(GameState& state) override;
    bool OnRunEnd(GameState& state) override;
};

class SeededRun : public Modifier {
public:
    static constexpr int k_DaysInAWeek = 7;
    SeededRun();
    int m_Seed = 0;
    void OnRunStart(GameState& state) override;
    bool OnRunEnd(GameState& state) override;
};

}  // namespace game
