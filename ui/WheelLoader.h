#pragma once
// A view that shows a waiting wheel (a LoadingWhell in its template); it adds
// nothing to the view base.
#include "ui/BaseViewController.h"

namespace ui {

class WheelLoader : public BaseViewController {};

}  // namespace ui
