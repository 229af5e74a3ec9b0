#pragma once
// The start-up test flag: while on, the main window shows the test panel button and the debug
// console. The launch component owns it (its "GM" field, or the --gm boot option) and sets it here
// for its lifetime, so the windows, which sit below the launch layer, read it without knowing the
// launch component.

class DebugMode {
  public:
    static bool GM() { return s_gm; }
    static void SetGM(bool on) { s_gm = on; }

  private:
    static inline bool s_gm = false;
};
