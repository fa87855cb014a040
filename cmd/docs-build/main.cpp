// docs-build: builds the documentation project in the current directory into dist/.
// It takes no arguments and reads no options, environment or configuration.
#include "pipeline/pipeline.h"

int main() {
  runBuild();
  return 0;
}
