#pragma once

void RegisterAnimatorClasses();
