/* Started by the process tests on Windows: writes each argument after the second to the file
   named by the first, as "<length>:<text>\n", and exits with the code given by the second. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 3)
        return 100;
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL)
        return 101;
    for (int i = 3; i < argc; ++i)
        fprintf(out, "%u:%s\n", (unsigned)strlen(argv[i]), argv[i]);
    fclose(out);
    return atoi(argv[2]);
}
