#pragma once
// The game's shared words: scene names, tags, compared and looked-up object names and the
// one material property. Every script spells these through here and nowhere else; all are
// compared exactly, case included ("timer" is a tag, "Timer" an object name).

namespace valdora {

namespace scenes {
inline constexpr const char* Menu = "Menu";
inline constexpr const char* Iceberg = "ICEBERG";
inline constexpr const char* Iceberg2 = "ICEBERG2";
inline constexpr const char* IceChallenge = "ICEBERG3CHAL";
inline constexpr const char* ScoreScreen = "ScoreScreen";
inline constexpr const char* ScoreScreen1 = "ScoreScreen1";
inline constexpr const char* ScoreScreen2 = "ScoreScreen2";
inline constexpr const char* RescueFail = "RESCUEfail";
}  // namespace scenes

namespace tags {
inline constexpr const char* Forward = "FORWARD";
inline constexpr const char* Back = "BACK";
inline constexpr const char* Left = "LEFT";
inline constexpr const char* Right = "RIGHT";
inline constexpr const char* IceBurg = "IceBurg";
inline constexpr const char* Timer = "timer";
inline constexpr const char* SeaSurface = "SeaSurface";
inline constexpr const char* LifeBoat = "LifeBoat";
inline constexpr const char* AntHome = "AntHome";
inline constexpr const char* Ship = "Ship";
inline constexpr const char* Bomb = "Bomb";
inline constexpr const char* Nuke = "Nuke";
inline constexpr const char* Bullet = "Bullet";
inline constexpr const char* AAbullet = "AAbullet";
inline constexpr const char* AAPlane = "AAPlane";
inline constexpr const char* Missile = "Missile";
inline constexpr const char* ICBMsmall = "ICBMsmall";
inline constexpr const char* ICBMBig = "ICBMBig";
inline constexpr const char* Health = "Health";
inline constexpr const char* Scud = "Scud";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Ground = "Ground";
inline constexpr const char* Heli = "Heli";
inline constexpr const char* DeleteShaddow = "DeleteShaddow";
}  // namespace tags

// Names compared against the other party of a contact.
namespace names {
inline constexpr const char* Valdora = "Valdora";
inline constexpr const char* AAA = "AAA";
inline constexpr const char* Ocean = "Ocean";
// Names looked up in the scene.
inline constexpr const char* Timer = "Timer";
inline constexpr const char* Placeholder = "Placeholder";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* FireWorkPoint1 = "FireWorkPoint1";
inline constexpr const char* FireWorktarget = "FireWorktarget";
}  // namespace names

namespace material {
// The float a fading material's shader reads; the fade ends at 1.
inline constexpr const char* Transparency = "_Transparency";
}  // namespace material

}  // namespace valdora
