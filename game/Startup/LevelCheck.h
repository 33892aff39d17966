#pragma once
// LevelCheck: a start-up script that loads a level of the data through the scene flow and
// reports what the level scene made of it. Next to the start scene's game flow it selects a
// group of one level (m_Level with its prefab's asset path m_LevelPath) and loads it; kept
// across the load, it logs the frame the level scene is first seen in, each state of the level manager and, standing in for the level
// camera when the scene has none, ends the intro's transition; in the building state it logs
// the built level (the flow's level, the building flag, the game settings and the localised episode title when there, instance poses, the ground piece, the
// building contraption); with m_RunSteps above 0 it waits for the level camera to rest on the
// build view (logging its tour and the frame it settled in), holds it m_HoldFrames frames,
// then starts a run as the run button does, in a frame whose game time falls on a physics
// step (waiting a few frames at most), as the automated player starts its runs. m_Presses
// lists "step:type" activations ("0:27" activates every part of type 27 as the run
// starts); at each step of m_ReportSteps every running part whose type m_ReportTypes lists
// logs its position, velocity and family's state, with the contraption's joint count (in
// that frame's LateUpdate, once the parts' Update refreshed what they show). m_Controls
// lists "seconds:category:facing" presses of the run's controls, in time order, given to
// the level manager as a finger on the control panel gives them: in a frame's Update, the
// frame after the first whose physics steps since the run began reach the press's time,
// no sooner than the second frame of the run and two frames after the last press (the
// finger goes down on a control a frame before it comes up); each is logged with the
// physics time it met.
// When the level completes during the run it logs the step, the run time and whether each
// objective of the level's set is achieved, and finishes the run there, or with
// m_ResultFrames lets the result screen run that many frames and logs the stars and the
// completion it stored for the level, the icons of its first slot and of the objectives panel's
// completion slot and the results panel's background first, then, once the part pop-up's box
// was built, its copies, its cover and its effect. After
// m_RunSteps steps it logs how far the central part went, the wheels' drive and the
// switches' state, and how the camera followed (inside the bounds in every frame, its
// lead), and quits. Steps are physics steps. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"

class LevelCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Level);
    ZZ_FIELD(System::String*, m_LevelPath);
    ZZ_FIELD(int32_t, m_RunSteps);
    ZZ_FIELD(System::String*, m_Presses);
    ZZ_FIELD(System::String*, m_ReportSteps);
    ZZ_FIELD(System::String*, m_ReportTypes);
    ZZ_FIELD(System::String*, m_Controls);
    // Frames the settled build view is held before the run starts.
    ZZ_FIELD(int32_t, m_HoldFrames);
    // Frames the level's result screen runs after a completion before the stars it stored
    // for the level are logged and the run finishes; 0 finishes at the completion.
    ZZ_FIELD(int32_t, m_ResultFrames);
    ZZ_PRIVATE_FIELD(int32_t, m_ResultFrame);
    ZZ_PRIVATE_FIELD(bool, m_InResult);
    ZZ_PRIVATE_FIELD(int32_t, m_HeldFrames);
    ZZ_PRIVATE_FIELD(bool, m_Settled);
    ZZ_PRIVATE_FIELD(int32_t, m_LoggedState);
    ZZ_PRIVATE_FIELD(int32_t, m_RunStep);
    // Frames since the run began, the run steps done as the last frame's Update ran, the
    // frame of the last control press and the next press of m_Controls.
    ZZ_PRIVATE_FIELD(int32_t, m_RunFrame);
    ZZ_PRIVATE_FIELD(int32_t, m_SeenRunStep);
    ZZ_PRIVATE_FIELD(int32_t, m_LastControlFrame);
    ZZ_PRIVATE_FIELD(int32_t, m_NextControl);
    // Game time of the last physics step, and the frames the run start waited for one.
    ZZ_PRIVATE_FIELD(float, m_LastStepTime);
    ZZ_PRIVATE_FIELD(int32_t, m_AlignFrames);
    ZZ_PRIVATE_FIELD(bool, m_Running);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, m_RunStart);
    ZZ_PRIVATE_FIELD(bool, m_Done);
    // The run step whose part report is due in this frame's LateUpdate, or -1.
    ZZ_PRIVATE_FIELD(int32_t, m_ReportStep);
    // The last step ran: report the run in this frame's LateUpdate and quit.
    ZZ_PRIVATE_FIELD(bool, m_Finishing);
    ZZ_PRIVATE_FIELD(bool, m_SceneSeen);
    ZZ_PRIVATE_FIELD(bool, m_Reported);
    ZZ_PRIVATE_FIELD(int32_t, m_SettleFrames);
    // The level camera left the level's bounds in a frame of the run.
    ZZ_PRIVATE_FIELD(bool, m_CameraOutside);
    ZZ_PRIVATE_FIELD(int32_t, m_CameraFrames);
    ZZ_PRIVATE_FIELD(float, m_CameraSize);
    // Frames of the run whose view did not hold the running contraption's central part.
    ZZ_PRIVATE_FIELD(int32_t, m_OffViewFrames);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);

private:
    void ReportBuiltLevel();
    // True once the level camera rests on the build view (logged), or when there is none.
    bool CameraSettled();
    void WatchCamera();
    void StartRun();
    void ReportRun();
    // Runs the presses and reports due at the current run step.
    void StepPlan();
    // Gives the control press due in this frame, if any.
    void PressControls();
    void ReportParts();
};
