/* The program that the launching benchmark starts: it ends at once with exit code 0, and loads
   nothing beyond the C run-time, so that what is measured is the starting and waiting. */
int main(void) { return 0; }
