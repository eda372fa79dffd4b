// Scripted scenes at the start of a mission: aircraft fly along key-framed paths over the
// mission's terrain and sky while the camera moves along its own keys; the battle waits.
// Decide skips the scene.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "records/vertex_formats.h"

// Prepares the mission's scenes: scene 0 is the one played; the scene table, the camera keys
// and the scene aircraft of MissionNo are read (any left from before are freed first).
void Scene_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Frees the scene aircraft with their keys and the camera keys.
void Scene_Release(MainSystem* pMainSystemST, nowarea* pareast);
// Starts the mission's scene (MainFlag 1010) when it has one.
void Scene_StartCheck(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// One scene frame: the clock and the camera, the picture, decide, the end test.
void Scene_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                keyflag* pKeyFlagst);
// Advances the scene clock by one frame and moves the camera.
void Scene_Movement(MainSystem* pMainSystemST, nowarea* pareast);
// The camera at the current scene frame from its keys: at most two keys are passed per frame;
// mode 0 holds a key, modes 1 to 3 glide to the next key (the field-of-view divisor glides,
// not the angle), any other mode leaves the camera where it was.
void Scene_Movement_Camera(MainSystem* pMainSystemST, nowarea* pareast);
// Draws and presents one frame: the sky, the terrain and the scene aircraft.
void Scene_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                  keyflag* pKeyFlagst);
void Scene_Render_Object(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Hands over to the battle (MainFlag 1000) once the scene's last frame is reached.
void Scene_EndCheck(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
