#pragma once
// The start-up list of every engine class: calls each library's class registration
// (RegisterBaseClasses and those that libraries add with zz_register_engine_classes).
// Generated into the build tree at configure time; link zz_register_all_classes.
void RegisterAllClasses();
