# syntax=docker/dockerfile:1.6
# Sample for the Dockerfile highlighter: every construct it tells apart.
ARG DEBIAN_VERSION=12
FROM debian:${DEBIAN_VERSION}-slim AS build

LABEL org.opencontainers.image.title="kiv" \
      org.opencontainers.image.description='An editor "core"'
ENV LANG=C.UTF-8 \
    PATH="/opt/kiv/bin:$PATH"

WORKDIR /src
RUN apt-get update && \
    # a comment line inside the continued command
    apt-get install -y --no-install-recommends cmake ninja-build g++ && \
    rm -rf /var/lib/apt/lists/*

COPY --chown=1000:1000 . /src
RUN --mount=type=cache,target=/root/.cache cmake -S . -B build -G Ninja && \
    cmake --build build -j 8 # the shell's comment
RUN curl -fsSL https://example.com/a#fragment -o /tmp/a

RUN <<EOF
set -eu
echo "a here-document over lines"
EOF

FROM debian:${DEBIAN_VERSION}-slim
COPY --from=build /src/build/apps/kiv/kiv /usr/local/bin/
EXPOSE 8080/tcp 9090
USER 1000
HEALTHCHECK --interval=30s CMD ["kiv", "--version"]
ENTRYPOINT ["/usr/local/bin/kiv"]
CMD ["--help"]
