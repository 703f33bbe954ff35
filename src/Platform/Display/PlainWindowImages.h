#pragma once

namespace Orlicat {

// Asks Qt's X11 plugin, while the application object is made, to send window
// images to the X server in requests rather than through shared memory.
// With shared memory, painting an area again first waits for a round trip to
// the server (it may still be reading the last image), and the open popover
// repaints its trend lines every second: each repaint woke two threads. The
// requests carry only the repainted areas; the server keeps the rest.
// A choice the user made (QT_XCB_NO_MITSHM set, to anything) stands, and the
// programs Orlicat starts later get the environment as it was.
class PlainWindowImages final
{
public:
    PlainWindowImages();
    ~PlainWindowImages() { release(); }
    PlainWindowImages(const PlainWindowImages &) = delete;
    PlainWindowImages &operator=(const PlainWindowImages &) = delete;

    // Once the application object is made: the environment as it was.
    void release();

private:
    bool m_asked = false;
};

} // namespace Orlicat
