#pragma once

// What every test program's main fixes so that runs do not differ.
namespace testsupport {

// Before the application object: offscreen windows, test-mode paths.
void prepareTestProcess();

// After the application object: German texts, the Fusion style, the
// application name; then runs the tests.
int runAllTests(int& argc, char** argv);

} // namespace testsupport
