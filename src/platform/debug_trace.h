#pragma once

// The component layer's trace sink. It takes a printf-style format and its arguments, writes
// nothing, answers nothing and cannot fail. The format attribute keeps the callers' texts checked
// against their arguments even though nothing is printed.
void debugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
