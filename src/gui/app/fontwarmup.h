#pragma once

namespace zv::fontwarmup
{

// The first text a window shows waits for the system's font configuration
// to be read and the font database to be filled, which takes longer than
// anything else before the login. Both are done on a thread of their own
// while the program starts, beside the application's own start and the
// database's opening:
//  - start(), before the application object exists, reads the font
//    configuration at once;
//  - applicationReady(), once the application and its font are set up,
//    lets the thread fill the database of the system's fonts;
//  - finish() waits for the thread; called before the first window is made,
//    so that no window meets the database half filled. The thread has also
//    picked the shop font's installed family, which finish() settles
//    (settleShopFamily). It also ends a warm-up the application never got
//    ready for.
// Without start() the other two do nothing.
void start();
void applicationReady();
void finish();

} // namespace zv::fontwarmup
