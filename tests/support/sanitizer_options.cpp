// Sanitizer settings built into every sanitized test, so that they hold
// for CTest's discovery and for a test started by hand alike.

extern "C" {

// The leaks of libraries we do not build are theirs to fix.
const char* __lsan_default_options()
{
    return "suppressions=" PERIMAX_LSAN_SUPPRESSIONS;
}

// A stack for each report: the location alone rarely tells the caller.
const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
}
