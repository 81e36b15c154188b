#pragma once

// MINIMAL UNTIL the widget windows are built: the window object only.
class Widget {
 public:
  void Open();
};
extern Widget* g_widget;
