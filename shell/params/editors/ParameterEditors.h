#pragma once

// Registers every parameter-set editor of the program under its class name, so that the
// configuration wizard finds the editor a set's document names. Called once at start-up.
void RegisterParameterEditors();
