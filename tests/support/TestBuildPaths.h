#pragma once

// Paths into the build folder that tests use: programs they start, files CMake writes. Each is
// defined in a small source CMake writes for the target that needs it (tessaria_test_build_paths
// in tests/CMakeLists.txt), not on the compiler's command line: there it would make every object
// of the target differ between the normal and the sanitizer build, which otherwise compile the
// tests' own code alike and share it through the compiler cache.
namespace TestBuildPaths {
extern const char BuildDir[];
extern const char Cds2CsvProgram[];
extern const char DemoServerProgram[];
extern const char FakeEmarDir[];
extern const char FakeEmarPartialDir[];
extern const char ProxySettingsReader[];
extern const char ReportProgram[];
extern const char TessariaExecutable[];
extern const char UiTestScreen[];
extern const char UpdaterExecutable[];
extern const char UpdateTestProgram[];
extern const char VeltoUpdSrvExecutable[];
extern const char XniToolProgram[];
} // namespace TestBuildPaths
