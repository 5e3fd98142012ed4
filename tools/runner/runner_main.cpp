#include <iostream>

#include "runner.h"

int main() {
    return 0;
}
