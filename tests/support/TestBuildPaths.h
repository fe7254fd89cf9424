#pragma once

// The paths tests use: programs they start, files CMake writes, files of the tree. Each is defined
// in a small source CMake writes for the target that needs it (tessaria_test_build_paths in
// tests/CMakeLists.txt), not on the compiler's command line: there a path into the build folder
// would make every object of the target differ between the normal and the sanitizer build, and a
// path into the tree between two clones, which otherwise compile the tests' own code alike and
// share it through the compiler cache.
namespace TestBuildPaths {
extern const char BrowserTestPages[];
extern const char BuildDir[];
extern const char Cds2CsvProgram[];
extern const char ConcernsFile[];
extern const char DemoServerProgram[];
extern const char DemoStartPage[];
extern const char FakeEmarDir[];
extern const char FakeEmarPartialDir[];
extern const char FtpServerScript[];
extern const char GrabScreenProgram[];
extern const char ProxySettingsReader[];
extern const char ReportProgram[];
extern const char ServiceClientScript[];
extern const char StallingFtpServerScript[];
extern const char StartPageFixture[];
extern const char TessariaExecutable[];
extern const char UiTestScreen[];
extern const char UpdateTestProgram[];
extern const char UpdaterExecutable[];
extern const char VeltoUpdSrvExecutable[];
extern const char XniToolProgram[];
} // namespace TestBuildPaths
