#include <iostream>

#include "fieldmap/fieldmap.hpp"

int main() { return sheet::run_fieldmap(std::cin, std::cout); }
