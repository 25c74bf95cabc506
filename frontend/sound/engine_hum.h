#pragma once

namespace frontend {

// How the engines sound from the liner's throttle. The revolutions glide toward what the
// throttle asks (a ship's engines do not jump), and the hum's pitch and loudness follow
// them; when the engines are stopped the shafts run down and the hum dies with them.
class EngineHum {
public:
    // Throttle demand 0 (idle) to 1 (full ahead), over `dt` seconds of running engines.
    void follow(float demand, float dt);
    // The engines are stopped: over `dt` seconds the hum runs down a little further.
    void runDown(float dt);

    float pitch() const;  // playback rate of the hum clip: below 1 at idle, above at full
    float gain() const;   // 0 to 1, on top of the source's own volume
    bool silent() const { return life_ <= 0.01f; }

private:
    float revs_ = 0.0f;  // 0 idle to 1 full
    float life_ = 1.0f;  // 1 while running, falling to 0 as the engines stop
};

}  // namespace frontend
