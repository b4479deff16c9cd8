#pragma once
// Health bars above the units on the desktop battle screen.
namespace desktop {
void installHealthBarLook();
}
