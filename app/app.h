#pragma once

#include <GL/gl.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/frame_clock.h"
#include "app/frame/frame_stats.h"
#include "app/home/remembered_state.h"
#include "app/links/pose_socket.h"
#include "app/links/window_desk.h"
#include "app/options/viewer_options.h"
#include "camera/camera.h"
#include "camera/model_in_window.h"
#include "camera/tracked_eyes.h"
#include "camera/vec3.h"
#include "model/mesh_buffers.h"
#include "model/model_mesh.h"
#include "pose/face_pose.h"
#include "pose/pose_eyes.h"
#include "realcamera/face/face_worker.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/track_box.h"
#include "smoothing/head_smoother.h"
#include "stereo/gl/stereo_passes.h"

// The application: one global instance owns the virtual camera, the tracker,
// every setting and all per-frame state. Its constructor touches neither GL,
// GLUT nor the webcam, so it may run during static initialisation.
class App {
  public:
    App();
    virtual ~App();

    // --- start-up, window and GL context -------------------------------------
    // The capture that m_options names (the webcam, device 0); it needs no
    // window, and main opens it before the window exists.
    void open_capture();
    void init();  // setup_gl, the model, the tracker and the start options
    void setup_gl();
    void resize(int width, int height);

    // --- one frame -------------------------------------------------------------
    void display();               // the GLUT display callback: draw_frame, swap, report
    void draw_frame(Millis now);  // everything up to, not including, the buffer swap
    void draw_full_color_pass(Vec3 up);
    void draw_anaglyph_passes(Vec3 up, Vec3 side);
    void draw_model();
    void draw_box();
    void draw_table();
    void draw_teapot();
    void draw_camera_panel();
    void poll_tracker(Millis now);
    // Binds and enables the camera texture, uploads the image "Camera Filter"
    // selects when the frame is new or the texture is stale, and leaves
    // texturing on only for "Scene".
    void upload_camera_texture(bool newFrame);

    // --- input -----------------------------------------------------------------
    void keyboard(unsigned char key, int x, int y);
    void special_key(int key, int x, int y);  // GLUT's special keys: F12 asks for a screenshot
    // 'q', Escape and closing the window: stops the capture and ends the process, status 0.
    [[noreturn]] void quit();
    void mouse(int button, int state, int x, int y);
    void motion(int x, int y);
    void menu(int value);
    void toggle_animation();
    void toggle_lighting();
    void toggle_centered();
    void calibrate();
    void set_model(int value);
    void set_draw_mode(int value);
    void set_eye_filter(int value);
    void set_camera_output(bool panel, bool scene);
    void set_camera_filter(int value);

    // Milliseconds now, raw as GLUT reports them (may wrap); tests hand in their own.
    std::function<int()> m_elapsedMillis;
    WrapFreeClock m_clock;
    Millis now_millis() { return m_clock.widen(m_elapsedMillis()); }

    // Where the informational lines (usage, fps, head offsets) and errors go.
    std::ostream* m_out;
    std::ostream* m_err;

    // What the viewer was started with; main sets it before init().
    ViewerOptions m_options;

    Camera m_camera;
    RealCamera m_realCamera;
    int m_buttons = 0;  // bit n set while GLUT button n is held
    int m_lastX = 0;
    int m_lastY = 0;
    Vec3 m_targetPos{0.0f, 0.0f, -5.0f};
    Vec3 m_targetRot{0.0f, 0.0f, 0.0f};  // degrees
    Vec3 m_pos{0.0f, 0.0f, -5.0f};
    Vec3 m_rot{0.0f, 0.0f, 0.0f};
    float m_posRate = 10.0f;  // per second
    float m_rotRate = 10.0f;
    int m_model = 0;  // 0 teapot, 1 box, 2 table
    GLenum m_polygonMode = GL_LINE;
    int m_eyeFilter = 0;          // 0 red/green, 1 red/cyan, 2 full colour
    Millis m_lastTime = 0;        // ms: the previous frame, or set-up before the first
    Millis m_nextCameraTime = 0;  // ms: the tracker is polled once a frame is later
    Millis m_nextFpsTime = 0;     // ms: the fps line is written once a frame is later
    float m_angle = 0.0f;         // degrees, kept in [0, 360)
    int m_frames = 0;
    bool m_animate = true;
    bool m_lighting = true;
    GLuint m_texture = 0;
    bool m_cameraInScene = false;
    bool m_cameraPanel = true;
    bool m_centered = true;
    int m_cameraFilter = 0;  // 0 frame, 1 cyan score, 2 red score
    // The texture does not hold the kept image of m_cameraFilter: the filter
    // changed, or frames came while no output showed it.
    bool m_textureStale = false;
    TrackBox m_cyan;
    TrackBox m_red;
    TrackBox m_glasses;
    TrackBox m_calibCyan{0.5f, 0.5f, 0.1f, 0.1f};
    TrackBox m_calibRed{0.5f, 0.5f, 0.1f, 0.1f};
    TrackBox m_calibGlasses{0.5f, 0.5f, 0.1f, 0.1f};

    // --- smooth head motion ----------------------------------------------------
    // Off, the passes use the tracked boxes as the poll left them; on, they use
    // the smoother's applied boxes, filtered at each poll and eased every frame.
    bool m_smooth = false;
    smoothing::HeadSmoother m_headSmoother;
    void set_smooth(bool on);
    void toggle_smooth() { set_smooth(!m_smooth); }
    // Between the classic tracker and the glasses tracker (the menu's value 6).
    void toggle_glasses_tracker();

    // --- the face tracker (app/face_tracking.cpp) --------------------------------
    // Loads the face networks onto their worker, once, and hands it the
    // capture's frames; "" when it runs, else the one line that says which
    // model file is missing or wrong and how to get it.
    std::string start_face_tracker();
    // A live capture taps its frames to the worker as they arrive; a replay's
    // frames are handed over by the poll.
    void attach_face_worker();
    // Between the face tracker and the tracker in use before it (the menu's
    // value 10); a face tracker that cannot start says why and changes nothing.
    void toggle_face_tracker();
    // At every drawn frame: the newest face found, into the lens boxes, the
    // smoother and the pose sent; whether there was one.
    bool take_face_result(Millis now);
    // Switches to kind; to the face tracker only when it starts (else one
    // line says why and the tracker stays).
    void use_tracker(TrackerKind kind);
    bool face_tracking() const {
        return m_faceWorker != nullptr && m_realCamera.m_trackerKind == TrackerKind::Face;
    }
    std::unique_ptr<face::FaceWorker> m_faceWorker;
    bool m_faceLive = false;        // the worker takes the frames from the capture's thread
    face::StampedFace m_faceFound;  // the last result taken
    TrackerKind m_trackerBeforeFace = TrackerKind::Classic;
    std::optional<FacePose> m_facePose;  // the pose of the last face found
    FacePose m_faceRest;                 // its angles at "Calibrate Position"
    // Lens colours from the pair in view, one line on what was learned ("Learn
    // lens colours", the menu's value 8, and the l key; 9 forgets them).
    void learn_colours();
    // Right after the tracker wrote the boxes; sampleMillis is when the
    // analysed frame arrived, on the frame driver's clock.
    void on_boxes_tracked(double sampleMillis);
    // Once per drawn frame at `now`, before the passes.
    void ease_head_boxes(float dt, Millis now);
    smoothing::HeadBoxes head_boxes() const;  // the boxes that move and skew the eyes
    // The same smoothed by centre: the window view's eyes look from the lens centres.
    smoothing::HeadBoxes head_boxes_by_centre() const;

    // --- command-line start values, a model file, full screen -----------------
    // The model, eye filter and draw mode m_options starts with, through the
    // menus' setters; full screen when asked. The last step of init().
    void apply_start_options();
    // Moves m_modelMesh into GPU buffers (needs the GL context); false when GL
    // could not take it. init() calls it when main has set a mesh.
    bool upload_model();
    void draw_loaded_model();
    void toggle_fullscreen();
    ModelMesh m_modelMesh;       // a model file's arrays, from main until uploaded
    MeshBuffers m_modelBuffers;  // "Model Type" value kLoadedModel draws these

    // --- frame statistics (m_options.stats) -----------------------------------
    // Called at the start of every frame: closes the previous frame's time and
    // writes the "stats:" line every 5 s.
    void record_frame_stats(Millis now);
    // Called at the end of a poll that began at pollStart.
    void record_poll_stats(CaptureClock::time_point pollStart, bool newFrame);
    // Called when glutSwapBuffers returns: the latency of the boxes it showed.
    void record_swap_stats();
    FrameStats m_frameStats;
    CaptureClock::time_point m_frameStart{};  // the current frame's start; epoch before the first
    bool m_framePolled = false;               // the current frame polled the tracker
    Millis m_nextStatsTime = -1;              // ms: the next line is due once a frame is later

    // --- the window view (m_options.window) -----------------------------------
    // The screen as a window into the scene: off-axis passes from the eyes that
    // the lenses give, in millimetres of the real desk.
    bool m_windowView = false;
    void toggle_window_view();
    void draw_window_passes();
    void window_pass(const ScreenRect& window, Vec3 eye, float modelScale);
    EyePair follow_eyes(const DeskPixels& desk);  // the eyes this frame's passes use
    DeskPixels desk_pixels();                     // the desk with the options' screen size
    WebcamModel webcam_model(const DeskPixels& desk) const;  // the webcam on that desk
    Bounds model_bounds() const;                             // the drawn model's box, model units
    // The window and the screen, read every frame; tests hand in their own.
    std::function<DeskPixels()> m_deskPixels = deskPixelsFromGlut;
    TrackedEyes m_trackedEyes;
    Bounds m_loadedModelBounds;  // the model file's box, set when it is uploaded
    ModelAnchor m_modelAnchor;   // taken from the window in the view's first frame
    bool m_modelAnchored = false;
    // Started in full screen: the anchor follows the window until it covers
    // the screen, so the first frames, drawn before it grew, do not set it.
    bool m_anchorUntilFullScreen = false;
    // The arrival of the frame whose boxes the next swap shows first; epoch when none.
    CaptureClock::time_point m_unshownArrival{};

    // --- head pose over UDP (m_options.head) --------------------------------------
    // Opens the sockets the options name; a failure is one line and no socket.
    void open_pose_link();
    // Receiving: reads the datagrams waiting and, for the newest good pose,
    // writes the lens boxes the webcam would have seen; whether it did.
    bool take_received_pose();
    // Sending: the pose of the boxes just tracked, one datagram.
    void send_pose();
    PoseSender m_poseSender;
    PoseReceiver m_poseReceiver;
    TrackedEyes m_poseEyes;  // from the unsmoothed boxes, as tracked
    HeadRest m_poseRest;     // where "Calibrate Position" found the head
    FrameOutage m_poseOutage{kPoseOutageAfter};
    bool m_poseOutageSaid = false;
    // --- remembered state (--remember; app/home/remember.cpp) -------------------------
    // main reads the state before the window opens (its size and place) and
    // sets these; init() then applies the rest, and every calibration, menu
    // choice and the exit write it back. Continuous learning's colours wait
    // for the exit: a write flushes to the disk twice, no work for a frame.
    // An empty path: nothing is kept.
    std::string m_statePath;
    RememberedState m_remembered;
    // Options set on the command line, in the environment or in the settings
    // file, by long name: these win over the remembered menu settings.
    std::vector<std::string> m_explicitOptions;
    bool m_stateWriteWarned = false;  // a state that cannot be written says so once
    void apply_remembered_state();
    RememberedState current_state() const;
    void save_state();

    // --- stereo outputs (--stereo, --swap-eyes; app/app_draw.cpp) ---------------------
    // The anaglyph by colour masks draws straight into the window; a mixed
    // filter or any other output goes through m_stereoPasses, and falls back
    // to colour masks, said once, when its framebuffers or shader fail.
    stereo::StereoOutput m_stereoOutput = stereo::StereoOutput::Anaglyph;
    bool m_swapEyes = false;  // "Swap Eyes", the menu's value 10
    stereo::StereoPasses m_stereoPasses;
    bool m_stereoFailureSaid = false;
    // "Stereo Output"'s value; quad only on a quad-buffered window, else one
    // line and the output stays.
    void set_stereo_output(int value);
    // Every pass of the frame for the view, filter and output (drawPosedPasses calls it).
    void draw_passes(Vec3 up, Vec3 side);
    // Through m_stereoPasses, each eye by pass; false when it failed (said once).
    bool draw_stereo_passes(const std::function<void(stereo::StereoEye)>& pass);

    // --- screenshots (app/home/screenshot.cpp) ---------------------------------------
    // Each F12 counts one; display() then saves the frame it drew, before the swap, once for
    // every press since the last frame, into the pictures folder and writes "Saved FILE" each.
    int m_screenshotsPending = 0;
    void take_screenshot();

    // --- the tracker poll's timing ----------------------------------------------
    // When the analysed frame arrived, on the frame driver's clock in ms.
    double sample_millis(Millis now) const;
    // The same for a frame with this stamp.
    double sample_millis(Millis now, const FrameStamp& frame) const;
};
