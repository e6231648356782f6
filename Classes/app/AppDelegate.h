#pragma once
// The process start and the engine's application callbacks.
//
// nativeInit runs each time the host gives the client a drawing surface. The
// first time: the window size is set, the crash handler is installed (reports
// in the writable folder) and the application is created and run, which ends
// in applicationDidFinishLaunching. Any later time the drawing context was
// lost and made anew: the renderer rebuilds what it drew with, the
// notification "event_come_to_foreground" is posted, and nothing else starts
// again.
#include <functional>

class AppDelegate {
public:
    static AppDelegate* getInstance();

    // The engine's native initialisation of the drawing surface.
    static void nativeInit(float width, float height);
    static bool isInitialised();
    // Rebuilds the renderer's shaders, drawing state and textures after a
    // context loss (the app wires its renderer here).
    static void setGraphicsReloader(std::function<void()> reload);

    // Window size, screen metrics, the design resolution, then LifeCycle::onCreate.
    bool applicationDidFinishLaunching();
    // The host paused the activity.
    void applicationDidEnterBackground();
    // The host resumed it.
    void applicationWillEnterForeground();

private:
    AppDelegate() = default;
};
